// Files that are not what the game expects, through the binary: a FIFO, a device or a socket
// under each name the game reads (its three small files, a picture, the assets), and the last
// picture number taken. Nothing blocks: the game plays every scene the script leads to and
// saves, and it never writes over anything that is there.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "tests/reliability/game_process.h"
#include "tests/reliability/run_settings.h"
#include "tests/reliability/saving_script.h"
#include "tests/reliability/store_check.h"
#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"
#include "tests/reliability/trace_reader.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, Device, Socket };

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Fifo: return "Fifo";
        case Kind::Device: return "Device";
        case Kind::Socket: return "Socket";
    }
    return "?";
}

// Puts a file of that kind at `path`; false with `why` when it cannot. The socket stays bound
// (its descriptor is returned in `socketFd`) so that it has someone behind it, as a real one would.
bool makeOddFile(const std::string& path, Kind kind, int& socketFd, std::string& why) {
    socketFd = -1;
    switch (kind) {
        case Kind::Fifo:
            if (::mkfifo(path.c_str(), 0644) == 0) return true;
            break;
        case Kind::Device:
            // The zero device, which never ends: a node of its own where that is allowed, else a link to it.
            if (::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0) return true;
            if (::symlink("/dev/zero", path.c_str()) == 0) return true;
            break;
        case Kind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (path.size() >= sizeof address.sun_path) {
                why = "the path is too long for a socket";
                return false;
            }
            std::strcpy(address.sun_path, path.c_str());
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (socketFd >= 0 && ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(socketFd, 1) == 0)
                return true;
            break;
        }
    }
    why = std::string("cannot make it: ") + std::strerror(errno);
    return false;
}

struct OddCase {
    const char* name;  // the data file, or an asset when `asset`
    bool asset;
    Kind kind;
};

class OddFiles : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddFiles, NothingBlocksAndTheGamePlaysAndSaves) {
    const OddCase& c = GetParam();
    devkit::TempDir work("crayonbox-odd-files");
    GameRunOptions run = GameRunOptions::in(work);
    const std::string data = run.dataDir;
    // A hang is what this looks for: the whole script takes a second or two.
    run.timeoutSeconds = 60;
    ASSERT_TRUE(writeFile(run.script, SavingScript::doodleSaves(2)));
    std::string odd = data + "/" + c.name;
    ASSERT_TRUE(fs::create_directories(data));
    if (c.asset) {
        // The built assets, each a link, but this one, which is where the game looks for it: in
        // the language's folder (the run's is Chinese) when it is there, else in the common one.
        run.assetDir = work.file("assets");
        const std::string language = "zh";
        ASSERT_TRUE(fs::create_directories(run.assetDir + "/" + language));
        const fs::path built = RunSettings::assetDir();
        const bool localised = fs::exists(built / language / c.name);
        for (const auto& entry : fs::directory_iterator(built)) {
            const std::string name = entry.path().filename().string();
            if (name == language) {
                for (const auto& inner : fs::directory_iterator(entry.path()))
                    if (inner.path().filename() != c.name)
                        fs::create_symlink(inner.path(), run.assetDir + "/" + name + "/" + inner.path().filename().string());
            } else if (name != c.name || localised) {
                fs::create_symlink(entry.path(), run.assetDir + "/" + name);
            }
        }
        odd = run.assetDir + (localised ? "/" + language + "/" : "/") + c.name;
    }
    int socketFd = -1;
    std::string why;
    if (!makeOddFile(odd, c.kind, socketFd, why)) GTEST_SKIP() << why;

    const GameOutcome outcome = GameProcess::run(run);
    if (socketFd >= 0) ::close(socketFd);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    TraceReader trace;
    std::string error;
    ASSERT_TRUE(trace.read(run.trace, error)) << error;
    const std::vector<std::string> scenes = trace.scenes();
    for (const char* scene : {"Ctuya", "Cbaocun", "Cdongwu"})
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), scene), scenes.end()) << scene << " never ran";
    int saved = 0;
    for (const std::string& name : trace.writes(true)) saved += name.find(".jpg") != std::string::npos ? 1 : 0;
    EXPECT_EQ(saved, 3) << "the two saves from the doodle and the one from the colouring page";
    const StoreSnapshot after = StoreInspector::inspect(data);
    EXPECT_EQ(after.goodPictures(), 3);
    std::vector<std::string> problems = StoreInspector::problems(after);
    const bool oddPicture = !c.asset && std::string(c.name) == "1.jpg";
    // That one is not the game's to mend.
    if (oddPicture) std::erase(problems, std::string("1.jpg is not a regular file"));
    EXPECT_TRUE(problems.empty()) << StoreInspector::describe(problems);
    // A picture's name is never written over: the odd file is still there.
    if (oddPicture) {
        std::error_code ec;
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(odd, ec))) << "1.jpg was replaced";
        EXPECT_TRUE(fs::exists(fs::symlink_status(odd, ec))) << "1.jpg went";
    }
}

std::vector<OddCase> oddCases() {
    std::vector<OddCase> cases;
    for (Kind kind : {Kind::Fifo, Kind::Device, Kind::Socket}) {
        for (const char* name : {"count.txt", "score.txt", "preferences.txt", "1.jpg"}) cases.push_back({name, false, kind});
        // The title's background, a doodle paper, the click and the music.
        for (const char* name : {"mainbg.png", "tuyabg1.jpg", "click.wav", "tuyabgmusic.wav"})
            cases.push_back({name, true, kind});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Each, OddFiles, ::testing::ValuesIn(oddCases()),
                         [](const ::testing::TestParamInfo<OddCase>& info) {
                             std::string name = std::string(info.param.asset ? "asset_" : "") + info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + "_" + kindName(info.param.kind);
                         });

// A file at the last picture number (even an empty one), or a counter standing at it: saving
// goes on under the lowest free numbers, and the file there is never written over.
TEST(OddFiles, WithTheLastNumberTakenSavesGoToTheLowestFreeNumbers) {
    const std::string last = std::to_string(INT_MAX) + ".jpg";
    struct Case {
        const char* name;
        bool emptyLastPicture;
        std::string counter;
        std::vector<std::string> expected;  // the pictures the script's three saves write, in order
    };
    const Case cases[] = {
        {"an empty file at the last number", true, "", {"1.jpg", "2.jpg", "3.jpg"}},
        {"the counter at the last number", false, std::to_string(INT_MAX), {last, "1.jpg", "2.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        devkit::TempDir work("crayonbox-last-number");
        const GameRunOptions run = GameRunOptions::in(work);
        const std::string data = run.dataDir;
        ASSERT_TRUE(fs::create_directories(data));
        if (c.emptyLastPicture) {
            ASSERT_TRUE(writeFile(data + "/" + last, ""));
        }
        if (!c.counter.empty()) {
            ASSERT_TRUE(writeFile(data + "/count.txt", c.counter));
        }
        ASSERT_TRUE(writeFile(run.script, SavingScript::doodleSaves(2)));
        const GameOutcome outcome = GameProcess::run(run);
        ASSERT_TRUE(outcome.clean()) << outcome.describe();
        TraceReader trace;
        std::string error;
        ASSERT_TRUE(trace.read(run.trace, error)) << error;
        std::vector<std::string> pictures;
        for (const std::string& name : trace.writes(true))
            if (name.find(".jpg") != std::string::npos) pictures.push_back(name);
        EXPECT_EQ(pictures, c.expected);
        EXPECT_TRUE(trace.writes(false).empty()) << "a write failed: " << trace.writes(false).front();
        const StoreSnapshot after = StoreInspector::inspect(data);
        EXPECT_EQ(after.goodPictures(), 3);
        if (c.emptyLastPicture) {
            std::string bytes = "not read";
            ASSERT_TRUE(readFile(data + "/" + last, bytes));
            EXPECT_TRUE(bytes.empty()) << "the file at the last number was written over";
        }
    }
}

}  // namespace
}  // namespace reliability
