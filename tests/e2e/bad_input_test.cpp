// The game binary given bad input: a bad command line or script line stops it before anything
// happens (status 2), a missing asset is named once and the game plays on, and a missing asset
// directory, an unwritable output or a window with no display to show it on is a clear failure
// (status 1).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/trace_log.h"

namespace fs = std::filesystem;

namespace {

using devkit::TempDir;
using e2e::TraceLog;

const char* const kBackTwice = "frames 2\nkey back\nkey back\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BadInput, ABadCommandLineExitsTwoWithTheUsage) {
    TempDir dir;
    const std::string script = dir.write("s.txt", kBackTwice);
    struct Case {
        std::vector<std::string> args;
        std::string says;  // part of the message naming what was wrong
    };
    const std::vector<Case> cases = {
        {{"--fly"}, "--fly"},
        {{"--window", "huge"}, "'huge' is not a size"},
        {{"--window", "100000x100000"}, "'100000x100000' is too large"},
        {{"--headless"}, "--script"},
        {{"--headless", "--script", dir.file("missing.txt")}, "missing.txt"},
        {{"--headless", "--script", script, "--size", "0x10"}, "'0x10' is not a size"},
        {{"--headless", "--script", script, "--size", "20000x10"}, "'20000x10' is too large"},
        {{"--headless", "--script", script, "--fullscreen"}, "--fullscreen"},
        {{"--script", script}, "--headless"},
        {{"--lang", "fr"}, "'fr' is not a language"},
        {{"--headless", "--script", script, "--lang", "cn"}, "'cn' is not a language"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.file("data"), "--trace", dir.file("trace.jsonl")});
        const auto run = e2e::runGame(args);
        EXPECT_EQ(run.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "") << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: crayonbox"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Nothing was started: no trace, no data directory.
        EXPECT_FALSE(fs::exists(dir.file("trace.jsonl")));
        EXPECT_FALSE(fs::exists(dir.file("data")));
    }
}

TEST(BadInput, HelpAndVersionExitZero) {
    auto run = e2e::runGame({"--help"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
    run = e2e::runGame({"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("crayonbox ", 0), 0u) << run.out;
}

// A settings file full of lines that cannot be read, or a folder in a settings file's place,
// stops neither --help nor --version.
TEST(BadInput, BadSettingsFilesStopNeitherHelpNorVersion) {
    TempDir dir;
    fs::create_directories(dir.file("user/crayonbox"));
    dir.write("user/crayonbox/crayonbox.conf", "colour = red\nwindow = huge\n\x01\x02\n");
    fs::create_directories(dir.file("school/crayonbox/crayonbox.conf"));
    const std::vector<std::pair<std::string, std::string>> env = {
        {"XDG_CONFIG_HOME", dir.file("user")}, {"XDG_CONFIG_DIRS", dir.file("school")}};
    auto run = e2e::runGame({"--help"}, env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
    run = e2e::runGame({"--version"}, env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("crayonbox ", 0), 0u) << run.out;
}

TEST(BadInput, AScriptLineThatCannotBeParsedNamesFileAndLine) {
    TempDir dir;
    const std::string script =
        dir.write("script.txt", "# opening\nframes 2\n\ntap 70 510\nwait 1\nkey back\nfly 1 2\nkey back\n");
    const auto run = e2e::runGame({"--headless", "--script", script, "--trace", dir.file("trace.jsonl"),
                                   "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(script + ":7: unknown command 'fly'"), std::string::npos) << run.err;
    // The script is read whole first: not even its good lines ran.
    EXPECT_FALSE(fs::exists(dir.file("trace.jsonl")));
    EXPECT_FALSE(fs::exists(dir.file("data")));
}

// An include that cannot be read is a bad line of the including script: nothing runs. A line of
// an included script that fails as it runs is named by that script and line.
TEST(BadInput, AnIncludeThatCannotBeReadNamesFileAndLine) {
    TempDir dir;
    struct Case {
        std::string text;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"frames 2\ninclude walks/missing.txt\n", ":2: cannot include 'walks/missing.txt': No such file or directory"},
        {"frames 2\n\ninclude script.txt\n", ":3: cannot include 'script.txt': it includes itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string script = dir.write("script.txt", c.text);
        const auto run = e2e::runGame({"--headless", "--script", script, "--trace", dir.file("trace.jsonl"),
                                       "--data-dir", dir.file("data")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(script + c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.file("trace.jsonl")));
        EXPECT_FALSE(fs::exists(dir.file("data")));
    }

    const std::string included = dir.write("shot.txt", "frames 1\nscreenshot " + dir.file("none/a.png") + "\n");
    const auto run = e2e::runGame({"--headless", "--script", dir.write("script.txt", "frames 1\ninclude shot.txt\n"),
                                   "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(included + ":2:"), std::string::npos) << run.err;
}

// A word the script parser cannot use is quoted short, with what is not printable escaped: a
// huge word gives a short message, and no raw byte of the script reaches the terminal.
TEST(BadInput, ABadScriptWordIsQuotedShortAndEscaped) {
    TempDir dir;
    struct Case {
        std::string line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"frames " + std::string(10 << 20, '7') + "x", "'77777777777777777777777777777777...' (10485761 bytes) is not"},
        {std::string("tap 1\x1b[2J\x07 2"), "'1\\x1b[2J\\x07' is not a number"},
        {std::string("\xff\xfe\x01zap", 6), "unknown command '\\xff\\xfe\\x01zap'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string script = dir.write("script.txt", "frames 1\n" + c.line + "\n");
        const auto run = e2e::runGame({"--headless", "--script", script, "--data-dir", dir.file("data")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(script + ":2: " + c.says), std::string::npos) << run.err.substr(0, 500);
        EXPECT_LT(run.err.size(), 1000u);
        EXPECT_TRUE(std::all_of(run.err.begin(), run.err.end(),
                                [](char ch) { return ch == '\n' || (ch >= 0x20 && ch < 0x7f); }))
            << "a raw byte reached the terminal";
    }
}

// A script that never ends (a device) or is far too large is refused with a clear message,
// without reading it to its end; a script through a pipe is read as any other.
TEST(BadInput, AScriptTooLargeIsRefusedAndAPipedOneIsRead) {
    TempDir dir;
    auto run = e2e::runGame({"--headless", "--script", "/dev/zero", "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the script /dev/zero is larger than 64 MB"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.file("data")));

    const std::string fifo = dir.file("script.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer([&] { std::ofstream(fifo) << "frames 2\ntap 70 510\nframes 1\n"; });
    run = e2e::runGame({"--headless", "--script", fifo, "--data-dir", dir.file("data")});
    writer.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readAll(dir.file("data/preferences.txt")).find("isp 2"), std::string::npos)
        << "the piped script's tap on the speaker did not happen";
}

// The trace on standard output, into a reader that goes away early: the game is not killed by
// the broken pipe; it says once that tracing stops, plays the script to its end and saves.
TEST(BadInput, ATraceWhoseReaderIsGoneStopsAndTheGamePlaysOn) {
    TempDir dir;
    // The doodle's stamps are traced as log lines: far more than a pipe holds.
    std::string script = "frames 2\ntap 500 258\nframes 2\ntap 212 288\nframes 40\n";
    for (int i = 0; i < 20; ++i) script += "drag 100 100 900 500 60\n";
    script += "tap 955 50\nframes 10\n";
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    devkit::ChildProcess::Setup setup;
    setup.args = {e2e::gameBinary(), "--headless", "--script", dir.write("s.txt", script), "--trace", "-",
                  "--data-dir", dir.file("data")};
    setup.env = {{"SDL_AUDIODRIVER", "dummy"}};
    setup.keepFds = {{pipeFds[1], 1}};
    setup.stderrPath = dir.file("stderr.txt");
    devkit::ChildProcess game;
    std::string error;
    ASSERT_TRUE(game.start(setup, error)) << error;
    ::close(pipeFds[1]);
    // The reader takes the first event, then goes away.
    char first[256];
    EXPECT_GT(::read(pipeFds[0], first, sizeof first), 0);
    ::close(pipeFds[0]);
    const std::optional<int> status = game.wait(120);
    ASSERT_TRUE(status.has_value()) << "the game hung";
    EXPECT_EQ(game.endSignal(), 0) << "the game died of signal " << game.endSignal();
    EXPECT_EQ(*status, 0);
    const std::string err = readAll(dir.file("stderr.txt"));
    EXPECT_NE(err.find("the trace cannot be written any more"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_regular_file(dir.file("data/1.jpg"))) << "the save after the trace stopped did not happen";
}

// The per-user data directory follows XDG_DATA_HOME only when it is an absolute path; a
// relative one is ignored, and the directory is the usual one under the home.
TEST(BadInput, ARelativeXdgDataHomeIsIgnored) {
    TempDir dir;
    struct Case {
        std::string xdg;
        std::string dataDir;  // where the preferences land
    };
    const std::vector<Case> cases = {
        {"relative/data", dir.file("home/.local/share/crayonbox")},
        {dir.file("xdg"), dir.file("xdg/crayonbox")},
        {"", dir.file("home/.local/share/crayonbox")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg);
        fs::remove_all(dir.file("home"));
        const auto run = e2e::runGame({"--headless", "--script", dir.write("s.txt", "frames 1\n")},
                                      {{"XDG_DATA_HOME", c.xdg}, {"HOME", dir.file("home")}}, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(readAll(c.dataDir + "/preferences.txt").find("isp 1"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir.file("relative"))) << "the relative directory was used";
    }
}

TEST(BadInput, AMissingTitleImageIsNamedOnceAndTheGamePlaysOn) {
    TempDir dir;
    fs::copy(e2e::builtAssets(), dir.file("assets"), fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(dir.file("assets/help.png")));
    const std::string script = dir.write("s.txt", "frames 30\n" + std::string(kBackTwice));
    const auto run = e2e::runGame({"--headless", "--script", script,
                                   "--assets", dir.file("assets"), "--trace", dir.file("trace.jsonl"), "--data-dir",
                                   dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    TraceLog trace;
    ASSERT_TRUE(trace.load(dir.file("trace.jsonl")));
    EXPECT_EQ(trace.countLogLines("help.png"), 1) << trace.text();
    EXPECT_GE(trace.indexOf({{"ev", "scene"}, {"name", "HelloWorld"}}), 0) << trace.text();
    EXPECT_GE(trace.indexOf({{"ev", "end"}}), 0) << trace.text();
    EXPECT_NE(run.err.find("help.png"), std::string::npos) << "the log also goes to standard error";
}

TEST(BadInput, NoAssetDirectoryExitsOneSayingWhereItLooked) {
    TempDir dir;
    const auto run = e2e::runGame({"--headless", "--script", dir.write("s.txt", kBackTwice), "--assets",
                                   dir.file("nowhere"), "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir.file("nowhere")), std::string::npos) << run.err;
}

TEST(BadInput, NoAssetsBesideACopiedBinaryExitsOneSayingWhereItLooked) {
    TempDir dir;
    fs::create_directories(dir.file("prefix/bin"));
    const std::string binary = dir.file("prefix/bin/crayonbox");
    fs::copy_file(e2e::gameBinary(), binary);
    devkit::ChildProcess::Setup setup;
    setup.args = {binary, "--headless", "--script", dir.write("s.txt", kBackTwice), "--data-dir", dir.file("data")};
    auto run = devkit::runToEnd(setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir.file("prefix/bin/assets/")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir.file("prefix/share/crayonbox/assets/")), std::string::npos) << run.err;

    // Installed under a prefix, the binary finds the assets in share/crayonbox.
    fs::create_directories(dir.file("prefix/share/crayonbox"));
    fs::create_directory_symlink(fs::absolute(e2e::builtAssets()), dir.file("prefix/share/crayonbox/assets"));
    run = devkit::runToEnd(setup);
    EXPECT_EQ(run.status, 0) << run.err;
}

// The pictures could never be kept there: the game refuses to start rather than let a child
// draw for nothing, and says which folder it is.
TEST(BadInput, ADataDirectoryThatCannotBeMadeIsRefusedByName) {
    TempDir dir;
    const std::string plainFile = dir.write("plain-file", "not a directory");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        std::string named;  // the directory the message names
    };
    const std::vector<Case> cases = {
        {{"--data-dir", plainFile + "/saves"}, {}, plainFile + "/saves"},
        {{}, {{"XDG_DATA_HOME", plainFile}}, plainFile + "/crayonbox"},  // the default, per user
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<std::string> args = {"--headless", "--script",
                                         dir.write("s.txt", "frames 1\ntap 70 510\n" + std::string(kBackTwice)),
                                         "--trace", dir.file("trace.jsonl")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = e2e::runGame(args, c.env);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("data folder " + c.named), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.file("trace.jsonl"))) << "the game started anyway";
        EXPECT_EQ(readAll(plainFile), "not a directory");
    }
}

TEST(BadInput, OutputThatCannotBeWrittenExitsOne) {
    TempDir dir;
    // A screenshot into a missing directory stops the run at that line.
    const std::string script = dir.write("s.txt", "frames 1\nscreenshot " + dir.file("none/a.png") + "\n");
    auto run = e2e::runGame({"--headless", "--script", script,
                             "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir.file("s.txt") + ":2:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir.file("none/a.png")), std::string::npos) << run.err;

    // So does a trace that cannot be written.
    run = e2e::runGame({"--headless", "--script", dir.write("t.txt", "frames 1\n"), "--trace", dir.file("none/t.jsonl"),
                        "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir.file("none/t.jsonl")), std::string::npos) << run.err;
}

TEST(BadInput, AWindowWithNoDisplayToShowItOnExitsOneSuggestingHeadless) {
    // A display number nobody serves, to name in DISPLAY.
    int unused = 4000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    const std::string deadDisplay = ":" + std::to_string(unused);
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        std::string named;  // what the message blames
    };
    const std::vector<Case> cases = {
        {{}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {{{"DISPLAY", deadDisplay}}, "DISPLAY=" + deadDisplay},
        // SDL's windows that nobody sees, even when asked for by name.
        {{{"SDL_VIDEODRIVER", "offscreen"}}, "'offscreen'"},
        {{{"SDL_VIDEODRIVER", "dummy"}}, "'dummy'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        devkit::ChildProcess::Setup setup;
        setup.args = {e2e::gameBinary(), "--mute", "--data-dir", dir.file("data")};
        setup.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"};
        setup.env = c.env;
        // Left to run unseen, the game would never end: the run is stopped after this long.
        const auto run = devkit::runToEnd(setup, 30);
        EXPECT_EQ(run.status, 1) << c.named << "\n" << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
        // One line, and nothing else printed before it (no warning from probing for a display).
        EXPECT_EQ(run.err.rfind("crayonbox: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
