// The preference store: survives a restart, reads a damaged file as empty and replaces it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/preferences.h"
#include "engine_fixture.h"
#include "devkit/temp_dir.h"

using engine::Preferences;

namespace {
// Reads in binary mode so that the comparison sees the exact bytes, line ends included. A file
// that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

class PreferencesTest : public enginetest::EngineTest {
protected:
    // The store is one instance shared by all tests, so the order matters: the path must point at
    // this test's directory before the reload drops what an earlier test left in memory.
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::instance().setWritablePath(dir.path());
        prefs.reload();
    }
    std::string file() const { return dir.file("preferences.txt"); }
    devkit::TempDir dir;
    Preferences& prefs = Preferences::instance();
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    EXPECT_EQ(prefs.getInteger("isp", 0), 0);
    EXPECT_FALSE(std::filesystem::exists(file()));  // reading creates nothing
    prefs.setInteger("isp", 1);
    prefs.setInteger("other", -42);
    prefs.setInteger("isp", 2);
    prefs.reload();  // as a new run would
    EXPECT_EQ(prefs.getInteger("isp", 0), 2);
    EXPECT_EQ(prefs.getInteger("other", 0), -42);
    EXPECT_EQ(prefs.getInteger("missing", 9), 9);
    EXPECT_EQ(slurp(file()), "isp 2\nother -42\n");

    std::vector<std::string> traced;
    // Every write leaves an event, even the value 1 that is overwritten later, while the reload
    // and the reads leave none.
    for (const auto& e : events("pref")) traced.push_back(e.get("key") + "=" + e.get("value"));
    EXPECT_EQ(traced, (std::vector<std::string>{"isp=1", "other=-42", "isp=2"}));
}

TEST_F(PreferencesTest, ADamagedFileReadsAsEmptyAndIsReplacedWholeAtTheNextWrite) {
    // The first line alone is valid, so a reader that kept the leading part of an oversized file
    // would return 1 instead of the default.
    const std::string oversized = "isp 1\n" + std::string(70000, '#');
    // One bad line discards the good ones too: "isp 1" followed by "broken" must read as 0. The
    // binary content gives its length because it holds zero bytes, which would otherwise end the
    // string early.
    struct Case { const char* what; std::string content; } cases[] = {
        {"garbage", "not a preference file"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"number cut off", "isp \n"},
        {"number with junk", "isp 1x\n"},
        {"out of range", "isp 99999999999\n"},
        {"one bad line among good", "isp 1\nbroken\n"},
        {"oversized", oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the reload.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.content;
        prefs.reload();
        EXPECT_EQ(prefs.getInteger("isp", 0), 0);
        prefs.setInteger("isp", 2);
        EXPECT_EQ(slurp(file()), "isp 2\n");
        prefs.reload();
        EXPECT_EQ(prefs.getInteger("isp", 0), 2);
    }
}

TEST_F(PreferencesTest, ADirectoryInPlaceOfTheFileReadsAsEmpty) {
    std::filesystem::create_directory(file());
    prefs.reload();
    EXPECT_EQ(prefs.getInteger("isp", 5), 5);
    prefs.setInteger("isp", 1);  // cannot replace a directory; the value still holds for this run
    EXPECT_EQ(prefs.getInteger("isp", 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(PreferencesTest, AnotherWritableDirectoryIsAnotherStore) {
    prefs.setInteger("isp", 1);
    devkit::TempDir other;
    engine::FileUtils::instance().setWritablePath(other.path());
    // No reload is called here: the store itself has to notice that the writable path changed, and
    // again on the way back.
    EXPECT_EQ(prefs.getInteger("isp", 0), 0);
    engine::FileUtils::instance().setWritablePath(dir.path());
    EXPECT_EQ(prefs.getInteger("isp", 0), 1);
}
