// The pages' picture tables are written at build time from the art's table, which the drawings
// are cut from: a region drawn around one centre but hit-tested around another would fill the
// wrong part. Each page builds what the art's table says, and a table that cannot be read stops
// the build with a message naming its line.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colouring/chaiyang.h"
#include "colouring/cdongwu.h"
#include "colouring/czhiwu.h"
#include "colouring/picture_tables.h"
#include "devkit/run_result.h"
#include "devkit/temp_dir.h"
#include "tests/assets/pictures_table.h"
#include "tests/support/harness.h"

namespace {

using picturecheck::PictureEntry;

// One line of a table in a form that both sources can be turned into: the art's table and a page
// or written table. For a picture x and y are its home; for a region they are its centre within
// the outline.
struct Row {
    std::string kind, name;
    float x, y;
};

// The "picture" and "region" rows of one page of the art's table, in order.
std::vector<Row> artRows(const std::string& page) {
    // A picture's row comes just before the rows of its regions, and the other readers here build
    // the same order, so rows can be compared by index. An unknown page gives an empty list.
    std::vector<Row> rows;
    for (const PictureEntry& picture : picturecheck::PictureTable::game()) {
        if (picture.page != page) continue;
        rows.push_back({"picture", picture.outline, float(picture.homeX), float(picture.homeY)});
        for (const auto& region : picture.regions) rows.push_back({"region", region.image, float(region.x), float(region.y)});
    }
    return rows;
}

// Reads the positions from the running page's sprites, so it covers what the page does with its
// table as well as the table. The caller owns the harness that keeps the scene alive.
template <class Page>
std::vector<Row> pageRows(testsupport::Harness& h) {
    h.start(Page::createScene());
    auto* page = h.layerAs<colouring::ColouringPage>();
    std::vector<Row> rows;
    // A scene without a colouring page gives no rows, which the comparison of sizes then reports.
    if (!page) return rows;
    for (int spot = 0; spot < colouring::kSpots; ++spot) {
        engine::Sprite* outline = page->outline(spot);
        // The names stay empty because only kinds and positions are compared here; the names are
        // checked against the written tables.
        rows.push_back({"picture", "", outline->getPositionX(), outline->getPositionY()});
        for (const auto& region : page->regions(spot))
            rows.push_back({"region", "", region->getPositionX(), region->getPositionY()});
    }
    return rows;
}

template <class Page>
void expectSameAsArt(const std::string& name) {
    testsupport::Harness h;
    std::vector<Row> art = artRows(name);
    std::vector<Row> page = pageRows<Page>(h);
    // Two empty lists would be equal, so a misspelt page name must stop here.
    ASSERT_FALSE(art.empty()) << "no rows for " << name << " in " << CRAYONBOX_PICTURES_TABLE;
    ASSERT_EQ(page.size(), art.size()) << name;
    for (std::size_t i = 0; i < art.size(); ++i) {
        EXPECT_EQ(page[i].kind, art[i].kind) << name << " row " << i;
        // Exact comparison of floats works because the coordinates are small whole numbers, which
        // a float holds without rounding.
        EXPECT_EQ(page[i].x, art[i].x) << name << " row " << i << " " << art[i].name;
        EXPECT_EQ(page[i].y, art[i].y) << name << " row " << i << " " << art[i].name;
    }
}

TEST(PictureTables, EveryPageMatchesTheArtTable) {
    expectSameAsArt<Cdongwu>("Cdongwu");
    expectSameAsArt<Czhiwu>("Czhiwu");
    expectSameAsArt<Chaiyang>("Chaiyang");
}

// The written tables hold the art table's images by name, in its order.
TEST(PictureTables, TheWrittenTablesNameTheArtTablesImages) {
    // Pairs each page's name in the art's table with the array written for it. No scene is
    // started, so this checks the names without loading a picture.
    const std::pair<const char*, const colouring::PictureSpec*> pages[] = {
        {"Cdongwu", colouring::kCdongwuPictures},
        {"Czhiwu", colouring::kCzhiwuPictures},
        {"Chaiyang", colouring::kChaiyangPictures},
    };
    for (const auto& [page, written] : pages) {
        std::vector<Row> rows;
        for (int spot = 0; spot < colouring::kSpots; ++spot) {
            rows.push_back({"picture", written[spot].outline, written[spot].home.x, written[spot].home.y});
            for (const auto& region : written[spot].regions) rows.push_back({"region", region.image, region.x, region.y});
        }
        const std::vector<Row> art = artRows(page);
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the art's
        // length.
        ASSERT_EQ(rows.size(), art.size()) << page;
        for (std::size_t i = 0; i < art.size(); ++i) {
            EXPECT_EQ(rows[i].kind, art[i].kind) << page << " row " << i;
            EXPECT_EQ(rows[i].name, art[i].name) << page << " row " << i;
            EXPECT_EQ(rows[i].x, art[i].x) << page << " row " << i << " " << art[i].name;
            EXPECT_EQ(rows[i].y, art[i].y) << page << " row " << i << " " << art[i].name;
        }
    }
}

// A page of the table with `pictures` pictures of one region each.
std::string pageLines(const std::string& page, int pictures = colouring::kSpots) {
    // A page with 5 pictures takes 1 + 2 x 5 = 11 lines. Two such pages take 22, which is why the
    // cases below expect a line added after them to be number 23.
    std::string text = "page " + page + "\n";
    for (int i = 1; i <= pictures; ++i)
        text += "picture drawing" + std::to_string(i) + " outline" + std::to_string(i) + ".png 100 200\nregion part.png 10 20\n";
    return text;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty text, so a missing header shows up as a failed
    // search.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the build's table writer on `table` (for the pages Cdongwu and Czhiwu).
devkit::RunResult writeTables(const devkit::TempDir& dir, const std::string& table) {
    devkit::ChildProcess::Setup setup;
    // The -D settings must stand before -P, because CMake runs the script with the variables
    // defined up to that point. The semicolon in PAGES makes it a list of two names.
    setup.args = {CRAYONBOX_CMAKE, "-DTABLE=" + dir.write("pictures.txt", table), "-DOUT=" + dir.file("picture_tables.h"),
                  "-DPAGES=Cdongwu;Czhiwu", "-P", CRAYONBOX_PICTURE_TABLES_SCRIPT};
    return devkit::runToEnd(setup, 60);
}

TEST(PictureTables, ABadTableStopsTheBuildNamingItsLine) {
    // The valid table comes first: if the writer refused everything, all the bad cases would pass
    // for the wrong reason.
    const std::string good = pageLines("Cdongwu") + pageLines("Czhiwu");
    {
        devkit::TempDir dir;
        const devkit::RunResult run = writeTables(dir, "# comments; [and] blank lines\n\n" + good);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string header = readFile(dir.file("picture_tables.h"));
        EXPECT_NE(header.find("kCdongwuPictures[kSpots]"), std::string::npos) << header;
        EXPECT_NE(header.find("kCzhiwuPictures[kSpots]"), std::string::npos) << header;
        // The fifth outline shows that the writer got to the end of a page, and that it puts the
        // home down as numbers.
        EXPECT_NE(header.find("{\"outline5.png\", {100, 200},"), std::string::npos) << header;
    }
    struct Case {
        std::string table;
        std::string message;  // what follows "<table>:" in the error
    };
    // An error found in a line names that line: the sixth picture of Czhiwu is at 11 + 1 + 2 x 5 +
    // 1 = 23. A page with too few pictures is named by its page line instead. A missing page has
    // no line, so its message starts with a space right after the colon.
    const std::vector<Case> cases = {
        {"region part.png 1 2\n" + good, "1: a region before the first picture line of its page"},
        {"picture cow cow.png 1 2\n" + good, "1: a picture before the first page line"},
        {"page Cdongwu\nregion part.png 1 2\n", "2: a region before the first picture line of its page"},
        {good + "region part.png 1\n", "23: 'region part.png 1' is not 'region IMAGE X Y'"},
        {good + "region part.png 1 x\n", "23: 'region part.png 1 x' is not 'region IMAGE X Y'"},
        {good + "region part.png 1 2.5\n", "23: 'region part.png 1 2.5' is not 'region IMAGE X Y'"},
        {good + "region pa\"rt.png 1 2\n", "23: 'region pa\"rt.png 1 2' is not 'region IMAGE X Y'"},
        {good + "region part.png 1 2 3\n", "23: 'region part.png 1 2 3' is not 'region IMAGE X Y'"},
        {"page Cdongwu\npicture cow cow.png 1\n", "2: 'picture cow cow.png 1' is not 'picture DRAWING OUTLINE X Y'"},
        {"page Cdongwu\npicture cow\\x cow.png 1 2\n", "2: 'picture cow\\x cow.png 1 2' is not 'picture"},
        {good + "regoin part.png 1 2\n", "23: unknown line 'regoin'"},
        {good + "region ${TABLE} 1 2\n", "23: 'region ${TABLE} 1 2' is not 'region IMAGE X Y'"},
        // Characters CMake gives a meaning to do not shift the lines.
        {"# ; [ ]\n;;\n", "2: unknown line ';;'"},
        {"[[x\n" + good, "1: unknown line '[[x'"},
        {pageLines("Cdongwu", 4) + pageLines("Czhiwu"), "1: page Cdongwu has 4 pictures; a page has 5"},
        {pageLines("Cdongwu") + pageLines("Czhiwu", 6), "23: page Czhiwu has more than 5 pictures"},
        {good + pageLines("Cdongwu"), "23: page Cdongwu comes a second time"},
        {good + "page Cfoo\n", "23: page Cfoo is none of the game's colouring pages (Cdongwu, Czhiwu)"},
        {good + "page 1st\n", "23: '1st' is not the class name of a page"},
        {pageLines("Cdongwu"), " no page Czhiwu"},
        {"", " no page Cdongwu"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so a header found at the end can only come from this run.
        devkit::TempDir dir;
        const devkit::RunResult run = writeTables(dir, c.table);
        EXPECT_NE(run.status, 0) << c.message;
        // The table's full path is part of the expected text, so the message leads straight to the
        // file and line.
        const std::string expected = dir.file("pictures.txt") + ":" + c.message;
        EXPECT_NE(run.err.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("picture_tables.h"))) << "written from a bad table: " << c.message;
    }
}

}  // namespace
