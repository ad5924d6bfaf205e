// The folders a run is given, through the game binary: the files it saves take the user's umask,
// and a data folder or an asset folder that cannot serve is refused at the start, by name, with
// nothing written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devkit/temp_dir.h"
#include "tests/e2e/game_binary.h"

namespace {

namespace fs = std::filesystem;
using devkit::TempDir;

// Into the doodle, a stroke, the save button: a picture, "count.txt" and "preferences.txt".
const char* const kDoodleSave =
    "frames 30\ntap 500 258\nwait 1\ntap 212 288\nwait 1.6\ndrag 200 300 600 400 20\nframes 5\ntap 955 50\nwait 1\n";

// The permission bits of a file; -1 when it is not there.
int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The umask for as long as it lives: the game started meanwhile inherits it.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(DataFolders, SavedFilesTakeTheUsersUmask) {
    struct Case {
        mode_t umask;
        int mode;
    };
    for (const Case& c : {Case{077, 0600}, Case{022, 0644}, Case{027, 0640}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
        TempDir dir;
        const std::string script = dir.write("s.txt", kDoodleSave);
        devkit::RunResult run;
        {
            ScopedUmask mask(c.umask);
            run = e2e::runGame({"--headless", "--script", script, "--data-dir", dir.file("data")});
        }
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* name : {"1.jpg", "count.txt", "preferences.txt"})
            EXPECT_EQ(modeOf(dir.file("data/") + name), c.mode) << name << " has mode 0" << std::oct
                                                                << modeOf(dir.file("data/") + name);
    }
}

// Every path under `root` with its type, size and time of change: what a run wrote there.
std::map<std::string, std::string> treeOf(const std::string& root) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        tree[it->path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return tree;
}

TEST(DataFolders, AFolderThatCannotServeIsRefusedByNameWithNothingWritten) {
    struct Case {
        const char* what;
        // Makes the case in `dir`; the arguments that give the game its folders, and the folder
        // the message must name. Empty arguments: the case cannot be made here (it is skipped).
        std::function<std::vector<std::string>(const TempDir& dir, std::string& named)> make;
    };
    const std::vector<Case> cases = {
        {"a file in place of the data folder",
         [](const TempDir& dir, std::string& named) {
             named = dir.write("pictures", "not a folder");
             return std::vector<std::string>{"--data-dir", named};
         }},
        {"a data folder below a file",
         [](const TempDir& dir, std::string& named) {
             dir.write("pictures", "not a folder");
             named = dir.file("pictures/data");
             return std::vector<std::string>{"--data-dir", named};
         }},
        {"/dev/null as the data folder",
         [](const TempDir&, std::string& named) {
             named = "/dev/null";
             return std::vector<std::string>{"--data-dir", named};
         }},
        {"a data folder that cannot be written",
         [](const TempDir& dir, std::string& named) {
             // Root may write into any folder whatever its mode: there, one the kernel's own
             // file system will not let anybody make.
             if (::geteuid() == 0) {
                 named = "/proc/crayonbox-pictures";
                 return std::vector<std::string>{"--data-dir", named};
             }
             named = dir.file("read-only");
             fs::create_directory(named);
             fs::permissions(named, fs::perms(0555));
             return std::vector<std::string>{"--data-dir", named};
         }},
        {"an empty asset folder",
         [](const TempDir& dir, std::string& named) {
             named = dir.file("assets");
             fs::create_directory(named);
             return std::vector<std::string>{"--assets", named, "--data-dir", dir.file("data")};
         }},
        {"an asset folder with the words' pictures of another language only",
         [](const TempDir& dir, std::string& named) {
             named = dir.file("assets");
             fs::create_directories(named + "/en");
             fs::copy_file(e2e::builtAssets() + "/en/mainbg.png", named + "/en/mainbg.png");
             return std::vector<std::string>{"--assets", named, "--lang", "zh", "--data-dir", dir.file("data")};
         }},
        {"a file as the asset folder",
         [](const TempDir& dir, std::string& named) {
             named = dir.write("assets", "not a folder");
             return std::vector<std::string>{"--assets", named, "--data-dir", dir.file("data")};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string script = dir.write("s.txt", kDoodleSave);
        std::string named;
        std::vector<std::string> args = {"--headless", "--script", script, "--trace", dir.file("trace.jsonl")};
        const std::vector<std::string> folders = c.make(dir, named);
        args.insert(args.end(), folders.begin(), folders.end());
        const auto before = treeOf(dir.path());
        const auto run = e2e::runGame(args);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(named), std::string::npos) << "the message does not name " << named << ": " << run.err;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
        EXPECT_EQ(treeOf(dir.path()), before) << "something was written";
        EXPECT_FALSE(fs::exists(named + "/count.txt"));
    }
}

TEST(DataFolders, AMissingDataFolderIsMadeWithTheFoldersOnTheWay) {
    TempDir dir;
    const std::string data = dir.file("not/there/yet");
    const auto run = e2e::runGame({"--headless", "--script", dir.write("s.txt", kDoodleSave), "--data-dir", data});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(data + "/1.jpg"));
}

// Gallery -> the viewer of picture 1 -> its delete button.
const char* const kDeleteFirst = "frames 30\ntap 500 258\nwait 1\ntap 812 288\nwait 1.6\ntap 150 288\nwait 1\n"
                                 "tap 970 288\nwait 1\n";

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
    return names;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DataFolders, EverySaveIsCopiedToThePicturesFolderAndTheCopyOutlivesADelete) {
    TempDir dir;
    const std::string pictures = dir.file("home/Bilder/Crayonbox");
    const std::vector<std::string> common = {"--data-dir", dir.file("data"), "--pictures-dir", pictures};
    auto run = [&](const char* script) {
        std::vector<std::string> args = {"--headless", "--script", dir.write("s.txt", script)};
        args.insert(args.end(), common.begin(), common.end());
        return e2e::runGame(args, {{"HOME", dir.file("home")}});
    };
    const auto saved = run(kDoodleSave);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::vector<std::string> copies = filesIn(pictures);
    ASSERT_EQ(copies.size(), 1u);
    // "2027-01-03 10.42.07.jpg": the date and time of the save.
    EXPECT_TRUE(std::regex_match(copies[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.jpg)"))) << copies[0];
    const std::string copy = pictures + "/" + copies[0];
    EXPECT_EQ(contentOf(copy), contentOf(dir.file("data/1.jpg")));
    engine::Image picture;
    ASSERT_TRUE(e2e::loadImage(copy, picture));
    EXPECT_EQ(picture.width, 1024);
    EXPECT_EQ(picture.height, 576);
    const std::string bytes = contentOf(copy);

    const auto deleted = run(kDeleteFirst);
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_FALSE(fs::exists(dir.file("data/1.jpg"))) << "the viewer's delete did not happen";
    EXPECT_EQ(filesIn(pictures), copies);
    EXPECT_EQ(contentOf(copy), bytes) << "the family's copy stays as it was";
}

TEST(DataFolders, NoCopyWhenSwitchedOffNorFromAHeadlessRunNotAskedForOne) {
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--pictures-dir", "none"},
                                                 std::vector<std::string>{}}) {
        SCOPED_TRACE(extra.empty() ? "not asked" : "none");
        TempDir dir;
        fs::create_directories(dir.file("home/.config"));
        dir.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        std::vector<std::string> args = {"--headless", "--script", dir.write("s.txt", kDoodleSave), "--data-dir",
                                         dir.file("data")};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = e2e::runGame(args, {{"HOME", dir.file("home")}}, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(dir.file("data/1.jpg")));
        EXPECT_FALSE(fs::exists(dir.file("home/Bilder")));
        EXPECT_FALSE(fs::exists(dir.file("home/Pictures")));
        EXPECT_FALSE(fs::exists(dir.file("none")));
    }
}

}  // namespace
