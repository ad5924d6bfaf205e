// The writable directory: atomic replacement that never leaves a torn or half-replaced file,
// capped reads, removal, listing, and the trace of each write and removal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/file_utils.h"
#include "engine_fixture.h"
#include "devkit/temp_dir.h"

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
    devkit::TempDir dir;
    FileUtils& files = FileUtils::instance();
};

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithASeparator) {
    const std::string nested = dir.file("a/b/c");
    files.setWritablePath(nested);
    EXPECT_EQ(files.getWritablePath(), nested + "/");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    ASSERT_TRUE(files.writeFileAtomically("x.txt", std::string("1")));
    EXPECT_EQ(slurp(nested + "/x.txt"), "1");
}

// A write cut short by a kill leaves its temporary file; opening the directory again clears those,
// and only those: hidden files of anyone else, even ones named like a temporary, stay.
TEST_F(FileUtilsTest, OpeningTheDirectoryClearsWhatInterruptedWritesLeftAndNothingElse) {
    struct Case { const char* name; bool cleared; };
    const Case cases[] = {
        {".crayonbox-write-5.jpg.Xy12Zq", true},     {".crayonbox-write-count.txt.Ab3dEf", true},
        {".crayonbox-write-preferences.txt.000000", true},
        {".5.jpg.Xy12Zq", false},   {".count.txt.Ab3dEf", false}, {".bashrc.backup", false},
        {".notes.txt.old123", false}, {".x.ABCDEF", false},       {".not-the-games", false},
        {".crayonbox-write-5.jpg.Xy12Z", false},     {".crayonbox-write-5.jpg.Xy-2Zq", false},
        {"crayonbox-write-5.jpg.Xy12Zq", false},     {"5.jpg", false},            {"count.txt", false},
    };
    const std::string other = dir.file("elsewhere");
    for (const Case& c : cases) put(dir.file(c.name), "left");
    std::filesystem::create_directory(dir.file(".crayonbox-write-dir.abcdef"));  // a directory is never removed
    files.setWritablePath(other);
    files.setWritablePath(dir.path());
    for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir.file(c.name)), c.cleared) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(".crayonbox-write-dir.abcdef")));
}

// A temporary that a living game is still writing holds a lock: a second game opening the
// directory leaves it be; once its writer is gone, the next opening clears it.
TEST_F(FileUtilsTest, ATemporaryStillBeingWrittenIsLeftAlone) {
    const std::string temp = dir.file(".crayonbox-write-1.jpg.AbCdEf");
    put(temp, "half a picture");
    const int writer = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    files.setWritablePath(dir.file("elsewhere"));
    files.setWritablePath(dir.path());
    EXPECT_TRUE(std::filesystem::exists(temp));
    ::close(writer);
    files.setWritablePath(dir.file("elsewhere"));
    files.setWritablePath(dir.path());
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(FileUtilsTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    ASSERT_TRUE(files.writeFileAtomically("count.txt", std::string("a much longer first content")));
    ASSERT_TRUE(files.writeFileAtomically("count.txt", std::string("7")));
    EXPECT_EQ(slurp(dir.file("count.txt")), "7");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    const std::uint8_t bytes[] = {0, 255, 10, 13, 0};
    ASSERT_TRUE(files.writeFileAtomically("b.bin", bytes, sizeof bytes));
    EXPECT_EQ(slurp(dir.file("b.bin")), std::string("\0\xff\n\r\0", 5));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("count.txt").c_str(), &st), 0);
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
             std::filesystem::create_directory(root + "/5.jpg");
             put(root + "/5.jpg/keep", "kept");
         }, "5.jpg"},
        // The folder of the name does not exist: no temporary file can be made there.
        {"missing folder", [](const std::string&) {}, "nowhere/5.jpg"},
        {"empty name", [](const std::string&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        devkit::TempDir root;
        files.setWritablePath(root.path());
        put(root.file("old.txt"), "old");
        c.prepare(root.path());
        const std::size_t before = entriesIn(root.path());
        engine::Trace::instance().clearRecorded();
        EXPECT_FALSE(files.writeFileAtomically(c.name, std::string("new content")));
        EXPECT_EQ(entriesIn(root.path()), before) << "a temporary file was left behind";
        EXPECT_EQ(slurp(root.file("old.txt")), "old");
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
    std::filesystem::create_directory(dir.file("count.txt"));
    put(dir.file("count.txt/inner"), "inner");
    EXPECT_FALSE(files.writeFileAtomically("count.txt", std::string("3")));
    EXPECT_EQ(slurp(dir.file("count.txt/inner")), "inner");
    EXPECT_FALSE(files.readWritableFile("count.txt").has_value());
    EXPECT_FALSE(files.writableFileExists("count.txt"));
    EXPECT_FALSE(files.removeWritableFile("count.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("count.txt")));
}

TEST_F(FileUtilsTest, ReadsAreCappedAndMissingFilesReadAsNothing) {
    put(dir.file("small.txt"), "12345");
    EXPECT_EQ(files.readWritableFile("small.txt"), std::optional<std::string>("12345"));
    EXPECT_EQ(files.readWritableFile("small.txt", 5), std::optional<std::string>("12345"));
    EXPECT_FALSE(files.readWritableFile("small.txt", 4).has_value());
    EXPECT_FALSE(files.readWritableFile("absent.txt").has_value());
    put(dir.file("empty.txt"), "");
    EXPECT_EQ(files.readWritableFile("empty.txt"), std::optional<std::string>(""));
}

// What is not a regular file reads as nothing, and at once: a FIFO with no writer (opening it to
// read would otherwise wait for one for ever), a socket, a device.
TEST_F(FileUtilsTest, OnlyRegularFilesAreReadAndNothingElseBlocks) {
    ASSERT_EQ(::mkfifo((dir.file("fifo.txt")).c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket.txt");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("device.txt"));
    for (const char* name : {"fifo.txt", "socket.txt", "device.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files.readWritableFile(name).has_value());
        EXPECT_FALSE(files.writableFileExists(name));
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(FileUtils::readRegularFile(dir.file(name), 1 << 20, bytes));
    }
    ::close(sock);
}

// A new file takes its name only when the name is free: a file or a directory already there is
// left as it was, and nothing of the attempt stays behind.
TEST_F(FileUtilsTest, AnExclusiveWriteNeverReplacesAnything) {
    put(dir.file("1.jpg"), "the first picture");
    std::filesystem::create_directory(dir.file("2.jpg"));
    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    const std::size_t before = entriesIn(dir.path());
    EXPECT_EQ(files.createFileExclusively("1.jpg", bytes, sizeof bytes), FileUtils::Created::NameTaken);
    EXPECT_EQ(files.createFileExclusively("2.jpg", bytes, sizeof bytes), FileUtils::Created::NameTaken);
    EXPECT_EQ(slurp(dir.file("1.jpg")), "the first picture");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("2.jpg")));
    EXPECT_EQ(entriesIn(dir.path()), before);
    EXPECT_EQ(files.createFileExclusively("3.jpg", bytes, sizeof bytes), FileUtils::Created::Yes);
    EXPECT_EQ(slurp(dir.file("3.jpg")), "new");
    EXPECT_EQ(entriesIn(dir.path()), before + 1);
}

TEST_F(FileUtilsTest, RemovalAndListingAreTraced) {
    ASSERT_TRUE(files.writeFileAtomically("2.jpg", std::string("x")));
    ASSERT_TRUE(files.writeFileAtomically("1.jpg", std::string("y")));
    std::filesystem::create_directory(dir.file("sub"));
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
    files.setAssetPath(dir.file("assets"));
    EXPECT_EQ(files.getAssetPath(), dir.file("assets/"));
    EXPECT_EQ(files.fullPathForFilename("play.png"), dir.file("assets/play.png"));
    EXPECT_EQ(files.fullPathForFilename("/abs/5.jpg"), "/abs/5.jpg");
}

// Images with words exist once per language under the name the scenes ask for; every other file
// exists once, in the common folder.
TEST_F(FileUtilsTest, TheLanguagesFolderIsSearchedBeforeTheCommonOne) {
    const std::string assets = dir.file("assets/");
    std::filesystem::create_directories(assets + "zh");
    std::filesystem::create_directories(assets + "en/play.png");  // a folder is not the image
    put(assets + "zh/mainbg.png", "zh");
    put(assets + "mainbg.png", "common");
    put(assets + "play.png", "common");
    files.setAssetPath(assets);
    const std::string saved = files.getLanguage();
    EXPECT_EQ(saved, "zh") << "the game speaks Chinese until the shell says otherwise";

    struct Case {
        const char* language;
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"zh", "mainbg.png", assets + "zh/mainbg.png"}, {"zh", "play.png", assets + "play.png"},
        {"en", "mainbg.png", assets + "mainbg.png"},    {"en", "play.png", assets + "play.png"},
        {"", "mainbg.png", assets + "mainbg.png"},      {"en", "missing.png", assets + "missing.png"},
        {"zh", "/abs/5.jpg", "/abs/5.jpg"},
    };
    for (const Case& c : cases) {
        files.setLanguage(c.language);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.path) << c.language << " " << c.name;
    }
    files.setLanguage(saved);
}
