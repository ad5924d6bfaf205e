// The writable directory: atomic replacement that never leaves a torn or half-replaced file,
// capped reads, removal, listing, and the trace of each write and removal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/file_utils.h"
#include "engine_fixture.h"
#include "temp_dir.h"

using engine::FileUtils;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::size_t entriesIn(const std::string& dir) {
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
}

}  // namespace

class FileUtilsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files.setWritablePath(dir.path());
    }
    enginetest::TempDir dir;
    FileUtils& files = FileUtils::instance();
};

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithASeparator) {
    const std::string nested = dir.path() + "a/b/c";
    files.setWritablePath(nested);
    EXPECT_EQ(files.getWritablePath(), nested + "/");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    ASSERT_TRUE(files.writeFileAtomically("x.txt", std::string("1")));
    EXPECT_EQ(slurp(nested + "/x.txt"), "1");
}

// A write cut short by a kill leaves its temporary file; opening the directory again clears those,
// and only those.
TEST_F(FileUtilsTest, OpeningTheDirectoryClearsWhatInterruptedWritesLeftAndNothingElse) {
    struct Case { const char* name; bool cleared; };
    const Case cases[] = {
        {".5.jpg.Xy12Zq", true},     {".count.txt.Ab3dEf", true}, {".preferences.txt.000000", true},
        {".not-the-games", false},   {".5.jpg.Xy12Z", false},     {".5.jpg.Xy-2Zq", false},
        {"5.jpg.Xy12Zq", false},     {"5.jpg", false},            {"count.txt", false},
    };
    const std::string other = dir.path() + "elsewhere";
    for (const Case& c : cases) put(dir.path() + c.name, "left");
    std::filesystem::create_directory(dir.path() + ".dir.abcdef");  // a directory is never removed
    files.setWritablePath(other);
    files.setWritablePath(dir.path());
    for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir.path() + c.name), c.cleared) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + ".dir.abcdef"));
}

TEST_F(FileUtilsTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    ASSERT_TRUE(files.writeFileAtomically("count.txt", std::string("a much longer first content")));
    ASSERT_TRUE(files.writeFileAtomically("count.txt", std::string("7")));
    EXPECT_EQ(slurp(dir.path() + "count.txt"), "7");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    const std::uint8_t bytes[] = {0, 255, 10, 13, 0};
    ASSERT_TRUE(files.writeFileAtomically("b.bin", bytes, sizeof bytes));
    EXPECT_EQ(slurp(dir.path() + "b.bin"), std::string("\0\xff\n\r\0", 5));
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() + "count.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FileUtilsTest, AFailedWriteLeavesWhatWasThereAndReportsFalse) {
    struct Case {
        const char* what;
        std::function<void(const std::string& root)> prepare;
        const char* name;
    } cases[] = {
        // The name is taken by a directory with something in it: the rename cannot replace it.
        {"name is a directory", [](const std::string& root) {
             std::filesystem::create_directory(root + "5.jpg");
             put(root + "5.jpg/keep", "kept");
         }, "5.jpg"},
        // The folder of the name does not exist: no temporary file can be made there.
        {"missing folder", [](const std::string&) {}, "nowhere/5.jpg"},
        {"empty name", [](const std::string&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempDir root;
        files.setWritablePath(root.path());
        put(root.path() + "old.txt", "old");
        c.prepare(root.path());
        const std::size_t before = entriesIn(root.path());
        engine::Trace::instance().clearRecorded();
        EXPECT_FALSE(files.writeFileAtomically(c.name, std::string("new content")));
        EXPECT_EQ(entriesIn(root.path()), before) << "a temporary file was left behind";
        EXPECT_EQ(slurp(root.path() + "old.txt"), "old");
        const auto writes = events("file");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].get("op"), "write");
        EXPECT_EQ(writes[0].get("name"), c.name);
        EXPECT_EQ(writes[0].get("ok"), "false");
    }
    // The directory standing in the way is untouched.
    files.setWritablePath(dir.path());
}

TEST_F(FileUtilsTest, ADirectoryInTheWayKeepsItsContent) {
    std::filesystem::create_directory(dir.path() + "count.txt");
    put(dir.path() + "count.txt/inner", "inner");
    EXPECT_FALSE(files.writeFileAtomically("count.txt", std::string("3")));
    EXPECT_EQ(slurp(dir.path() + "count.txt/inner"), "inner");
    EXPECT_FALSE(files.readWritableFile("count.txt").has_value());
    EXPECT_FALSE(files.writableFileExists("count.txt"));
    EXPECT_FALSE(files.removeWritableFile("count.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "count.txt"));
}

TEST_F(FileUtilsTest, ReadsAreCappedAndMissingFilesReadAsNothing) {
    put(dir.path() + "small.txt", "12345");
    EXPECT_EQ(files.readWritableFile("small.txt"), std::optional<std::string>("12345"));
    EXPECT_EQ(files.readWritableFile("small.txt", 5), std::optional<std::string>("12345"));
    EXPECT_FALSE(files.readWritableFile("small.txt", 4).has_value());
    EXPECT_FALSE(files.readWritableFile("absent.txt").has_value());
    put(dir.path() + "empty.txt", "");
    EXPECT_EQ(files.readWritableFile("empty.txt"), std::optional<std::string>(""));
}

TEST_F(FileUtilsTest, RemovalAndListingAreTraced) {
    ASSERT_TRUE(files.writeFileAtomically("2.jpg", std::string("x")));
    ASSERT_TRUE(files.writeFileAtomically("1.jpg", std::string("y")));
    std::filesystem::create_directory(dir.path() + "sub");
    EXPECT_EQ(files.listWritableFiles(), (std::vector<std::string>{"1.jpg", "2.jpg"}));
    EXPECT_TRUE(files.removeWritableFile("2.jpg"));
    EXPECT_FALSE(files.removeWritableFile("2.jpg"));
    EXPECT_EQ(files.listWritableFiles(), std::vector<std::string>{"1.jpg"});
    std::vector<std::string> seen;
    for (const auto& e : events("file")) seen.push_back(e.get("op") + " " + e.get("name") + " " + e.get("ok"));
    EXPECT_EQ(seen, (std::vector<std::string>{"write 2.jpg true", "write 1.jpg true", "remove 2.jpg true",
                                              "remove 2.jpg false"}));
}

TEST_F(FileUtilsTest, FullPathsAreAssetsUnlessAbsolute) {
    files.setAssetPath(dir.path() + "assets");
    EXPECT_EQ(files.getAssetPath(), dir.path() + "assets/");
    EXPECT_EQ(files.fullPathForFilename("play.png"), dir.path() + "assets/play.png");
    EXPECT_EQ(files.fullPathForFilename("/abs/5.jpg"), "/abs/5.jpg");
}
