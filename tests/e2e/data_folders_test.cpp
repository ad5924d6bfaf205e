// The folders a run is given, through the game binary: the files it saves take the user's umask.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace
