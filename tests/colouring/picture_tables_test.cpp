// The pages' picture tables agree with the art's own table, which the drawings are cut from:
// a region drawn around one centre but hit-tested around another would fill the wrong part.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colouring/chaiyang.h"
#include "colouring/cdongwu.h"
#include "colouring/czhiwu.h"
#include "tests/support/harness.h"

namespace {

struct Row {
    std::string kind, name;
    float x, y;
};

// "picture <module> <outline> <x> <y>" and "region <image> <x> <y>" rows of one page, in order.
std::vector<Row> artRows(const std::string& page) {
    std::ifstream in(CRAYONBOX_PICTURES_TABLE);
    std::vector<Row> rows;
    std::string line, current;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        if (kind == "page") { words >> current; continue; }
        if (current != page) continue;
        Row row;
        row.kind = kind;
        if (kind == "picture") { std::string module; words >> module; }
        words >> row.name >> row.x >> row.y;
        rows.push_back(row);
    }
    return rows;
}

template <class Page>
std::vector<Row> pageRows(testsupport::Harness& h) {
    h.start(Page::createScene());
    auto* page = h.layerAs<colouring::ColouringPage>();
    std::vector<Row> rows;
    if (!page) return rows;
    for (int spot = 0; spot < colouring::kSpots; ++spot) {
        engine::Sprite* outline = page->outline(spot);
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
    ASSERT_FALSE(art.empty()) << "no rows for " << name << " in " << CRAYONBOX_PICTURES_TABLE;
    ASSERT_EQ(page.size(), art.size()) << name;
    for (std::size_t i = 0; i < art.size(); ++i) {
        EXPECT_EQ(page[i].kind, art[i].kind) << name << " row " << i;
        EXPECT_EQ(page[i].x, art[i].x) << name << " row " << i << " " << art[i].name;
        EXPECT_EQ(page[i].y, art[i].y) << name << " row " << i << " " << art[i].name;
    }
}

TEST(PictureTables, EveryPageMatchesTheArtTable) {
    expectSameAsArt<Cdongwu>("Cdongwu");
    expectSameAsArt<Czhiwu>("Czhiwu");
    expectSameAsArt<Chaiyang>("Chaiyang");
}

}  // namespace
