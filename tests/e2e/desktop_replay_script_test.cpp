// The replay script reader: every command, comments and blank lines, the conversion of wait to
// frames, an error that names the file and line for every line it cannot understand, and
// scripts that include others (real files in a temporary directory).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/replay_script.h"
#include "devkit/temp_dir.h"

namespace {

using desktop::ReplayScript;
using desktop::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(DesktopReplayScript, ReadsEveryCommand) {
    // The numbers also try the accepted spellings: a fraction, a minus, a plus and an exponent
    // (1e2 is read as 100).
    const std::string text =
        "# a session\n"
        "frames 3\n"
        "\n"
        "wait 0.5\n"
        "down 10 20.5\n"
        "move -4 +600\n"
        "up 1e2 0\n"
        "cancel\n"
        "tap 70 510   # the speaker\n"
        "drag 100 200 300 400 4\n"
        "key back\n"
        "key 9\n"
        "background\n"
        "foreground\n"
        "screenshot shots/title.png\n";
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, "session.txt", error)) << error;
    const auto& c = script.commands();
    // Fifteen lines give thirteen commands, as the comment and the blank line give none. The
    // assertion stops the test here because the checks below index up to c[12].
    ASSERT_EQ(c.size(), 13u);

    const std::vector<std::pair<Kind, int>> kindsAndLines = {
        {Kind::Frames, 2}, {Kind::Frames, 4}, {Kind::Down, 5}, {Kind::Move, 6}, {Kind::Up, 7},
        {Kind::Cancel, 8}, {Kind::Tap, 9}, {Kind::Drag, 10}, {Kind::Key, 11}, {Kind::Key, 12},
        {Kind::Background, 13}, {Kind::Foreground, 14}, {Kind::Screenshot, 15}};
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].kind, kindsAndLines[i].first) << "command " << i;
        EXPECT_EQ(c[i].line, kindsAndLines[i].second) << "command " << i;
    }
    EXPECT_EQ(c[0].count, 3);
    // wait 0.5 at sixty frames a second: 0.5 * 60 = 30.
    EXPECT_EQ(c[1].count, 30);
    EXPECT_FLOAT_EQ(c[2].x, 10);
    EXPECT_FLOAT_EQ(c[2].y, 20.5f);
    EXPECT_FLOAT_EQ(c[3].x, -4);
    EXPECT_FLOAT_EQ(c[3].y, 600);
    EXPECT_FLOAT_EQ(c[4].x, 100);
    EXPECT_FLOAT_EQ(c[6].x, 70);
    EXPECT_FLOAT_EQ(c[6].y, 510);
    EXPECT_FLOAT_EQ(c[7].x, 100);
    EXPECT_FLOAT_EQ(c[7].y, 200);
    EXPECT_FLOAT_EQ(c[7].toX, 300);
    EXPECT_FLOAT_EQ(c[7].toY, 400);
    // The fifth number of drag is its count of moves, kept in the same field that holds the frames
    // of a Frames command.
    EXPECT_EQ(c[7].count, 4);
    // The word back is stored as key code 6; a number is stored as given.
    EXPECT_EQ(c[8].key, 6);
    EXPECT_EQ(c[9].key, 9);
    EXPECT_EQ(c[12].file, "shots/title.png");
}

TEST(DesktopReplayScript, WaitRunsRoundedSixtiethsOfASecond) {
    // Rounding is to the nearest frame: 0.01 * 60 = 0.6 gives 1, and 0.008 * 60 = 0.48 gives 0. A
    // wait of no frames is still accepted and still yields a command.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0}, {"1", 60}, {"2.5", 150}, {"0.6", 36}, {"0.01", 1}, {"0.008", 0}, {"5.0", 300}, {".25", 15}};
    for (const auto& [seconds, frames] : cases) {
        ReplayScript script;
        std::string error;
        ASSERT_TRUE(script.parse("wait " + seconds + "\n", "s", error)) << seconds << ": " << error;
        ASSERT_EQ(script.commands().size(), 1u);
        EXPECT_EQ(script.commands()[0].kind, Kind::Frames);
        EXPECT_EQ(script.commands()[0].count, frames) << "wait " << seconds;
    }
}

TEST(DesktopReplayScript, CommentsBlankLinesAndLineEnds) {
    ReplayScript script;
    std::string error;
    const std::string text =
        "# only a comment\r\n\r\n   \t\n  frames 2  \r\nkey back# no space\nscreenshot my shot.png  # why\n";
    ASSERT_TRUE(script.parse(text, "s", error)) << error;
    const auto& c = script.commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].count, 2);
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[1].key, 6);
    EXPECT_EQ(c[2].file, "my shot.png");

    ReplayScript empty;
    // An empty script is a good one that does nothing, not an error.
    ASSERT_TRUE(empty.parse("", "s", error));
    EXPECT_TRUE(empty.commands().empty());
    ASSERT_TRUE(empty.parse("frames 1", "s", error)) << "a last line without a line end";
    EXPECT_EQ(empty.commands().size(), 1u);
}

TEST(DesktopReplayScript, ALineItCannotReadNamesFileAndLine) {
    struct Case {
        std::string line;
        // Only the start of the message after the file and line; the reader may add more, such as
        // the form of the command and how many arguments it got.
        std::string message;
    };
    // Command words are matched with their case. Several rows hold text that common number parsers
    // accept in full or in part and the reader must refuse: nan, inf, 1.5 for a whole count, 1,5
    // with a comma, and 99999999999, which does not fit a 32-bit int.
    const std::vector<Case> cases = {
        {"fly 1 2", "unknown command 'fly'"},
        {"Frames 3", "unknown command 'Frames'"},
        {"frames", "'frames' takes 1 argument"},
        {"frames 1 2", "'frames' takes 1 argument"},
        {"frames x", "'x' is not a number of frames"},
        {"frames -1", "'-1' is not a number of frames"},
        {"frames 1.5", "'1.5' is not a number of frames"},
        {"frames 99999999999", "'99999999999' is not a number of frames"},
        {"wait", "'wait' takes 1 argument"},
        {"wait -1", "'-1' is not a number of seconds"},
        {"wait soon", "'soon' is not a number of seconds"},
        {"wait nan", "'nan' is not a number of seconds"},
        {"down 1", "'down' takes 2 arguments"},
        {"move 1 2 3", "'move' takes 2 arguments"},
        {"up a 2", "'a' is not a number"},
        {"tap 1 inf", "'inf' is not a number"},
        {"tap 1,5 2", "'1,5' is not a number"},
        {"drag 1 2 3 4", "'drag' takes 5 arguments"},
        {"drag 1 2 3 4 -2", "'-2' is not a number of moves"},
        {"cancel now", "'cancel' takes 0 arguments"},
        {"key", "'key' takes 1 argument"},
        {"key escape", "'escape' is neither 'back' nor a key code"},
        {"key -6", "'-6' is neither 'back' nor a key code"},
        {"background 1", "'background' takes 0 arguments"},
        {"screenshot", "'screenshot' needs a file name"},
        {"screenshot   # none", "'screenshot' needs a file name"},
    };
    {
        ReplayScript script;
        std::string error;
        EXPECT_FALSE(script.parse("frames 1\n\n\n\n\n\nfly 1 2\n", "script.txt", error));
        // Here the error is compared whole, so an unknown command must add nothing after its name.
        EXPECT_EQ(error, "script.txt:7: unknown command 'fly'");
    }
    for (const auto& c : cases) {
        // The bad line is the 7th, after good lines, comments and a blank line.
        const std::string text = "frames 1\n# c\n\ntap 1 2\nkey back\nwait 1\n" + c.line + "\nframes 1\n";
        ReplayScript script;
        std::string error;
        EXPECT_FALSE(script.parse(text, "script.txt", error)) << c.line;
        // rfind with position 0 can only match at the very start, so this asks whether the error
        // begins with the expected text.
        EXPECT_EQ(error.rfind("script.txt:7: " + c.message, 0), 0u) << c.line << " gave: " << error;
        EXPECT_TRUE(script.commands().empty()) << "nothing of a bad script is kept: " << c.line;
    }
}

// A script with the folders its includes use.
struct ScriptFolder {
    devkit::TempDir dir{"replay-include"};
    // dir is set up before this body runs, so the folder for the included scripts is made inside a
    // directory that already exists.
    ScriptFolder() { std::filesystem::create_directories(dir.file("walks")); }
    std::string write(const std::string& name, const std::string& text) const { return dir.write(name, text); }
};

TEST(DesktopReplayScript, AnIncludedScriptIsReadInItsPlace) {
    ScriptFolder f;
    // From the including script's folder (a name may hold spaces), or absolute; one file may be
    // included more than once.
    f.write("walks/to select.txt", "frames 2\ninclude step.txt\n\nwait 1\n");
    f.write("walks/step.txt", "# a step\ntap 1 2\n");
    const std::string tail = f.write("tail.txt", "key back\n");
    const std::string main = f.write("main.txt", "frames 1\ninclude walks/to select.txt   # the walk\ntap 5 6\n"
                                                 "include walks/step.txt\ninclude " + tail + "\n");
    std::string text, error;
    // readFile only fetches the text. parse is then given the path as well, because it serves both
    // as the name in errors and as the place relative includes start from.
    ASSERT_TRUE(ReplayScript::readFile(main, text, error)) << error;
    ReplayScript script;
    ASSERT_TRUE(script.parse(text, main, error)) << error;

    // Fields that a kind does not use are expected to be 0, so a count or position left over from
    // a neighbouring command would be caught.
    struct Expected {
        Kind kind;
        int count;     // Frames
        float x;       // Tap
        std::string source;
        int line;
    };
    const std::vector<Expected> expected = {
        {Kind::Frames, 1, 0, main, 1},
        {Kind::Frames, 2, 0, f.dir.file("walks/to select.txt"), 1},
        {Kind::Tap, 0, 1, f.dir.file("walks/step.txt"), 2},
        {Kind::Frames, 60, 0, f.dir.file("walks/to select.txt"), 4},
        {Kind::Tap, 0, 5, main, 3},
        {Kind::Tap, 0, 1, f.dir.file("walks/step.txt"), 2},
        {Kind::Key, 0, 0, tail, 1},
    };
    const auto& c = script.commands();
    ASSERT_EQ(c.size(), expected.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE("command " + std::to_string(i));
        EXPECT_EQ(c[i].kind, expected[i].kind);
        EXPECT_EQ(c[i].count, expected[i].count);
        EXPECT_FLOAT_EQ(c[i].x, expected[i].x);
        // source is an index into sources(), so it is checked against the size before it is used.
        ASSERT_LT(c[i].source, int(script.sources().size()));
        EXPECT_EQ(script.sources()[c[i].source], expected[i].source);
        EXPECT_EQ(c[i].line, expected[i].line);
    }
    // The script itself is the first source, ahead of all it includes.
    EXPECT_EQ(script.sources().front(), main);
}

TEST(DesktopReplayScript, AnIncludeThatCannotBeReadNamesTheFileAndLine) {
    ScriptFolder f;
    const std::string d = f.dir.path() + "/";
    // Leads back to main.txt through "..", so a loop has to be found by the file meant and not by
    // the spelling of its name.
    f.write("walks/a.txt", "frames 1\ninclude ../main.txt\n");
    f.write("walks/b.txt", "include c.txt\n");
    f.write("walks/c.txt", "frames 1\ntap 1\n");
    f.write("empty.txt", "");
    // A chain of includes 16 deep reads; one deeper does not.
    for (int i = 1; i <= 17; ++i) f.write("deep" + std::to_string(i) + ".txt", "include deep" + std::to_string(i + 1) + ".txt\n");
    f.write("deep17.txt", "frames 1\n");
    std::string many;
    for (std::size_t i = 0; i <= ReplayScript::kMaxIncludes; ++i) many += "include empty.txt\n";

    struct Case {
        std::string main;     // the text of main.txt
        std::string message;  // the whole error
    };
    // The deepest include is in deep16.txt, read through main.txt, deep1.txt, ..., deep15.txt.
    std::string deepSites = " (included from " + d + "deep15.txt:1";
    for (int i = 14; i >= 1; --i) deepSites += ", from " + d + "deep" + std::to_string(i) + ".txt:1";
    deepSites += ", from " + d + "main.txt:1)";
    const std::vector<Case> cases = {
        {"frames 1\ninclude nowhere.txt\n", d + "main.txt:2: cannot include 'nowhere.txt': No such file or directory"},
        {"include walks\n", d + "main.txt:1: cannot include 'walks': Is a directory"},
        {"include   # nothing\n", d + "main.txt:1: 'include' needs a file name"},
        {"include main.txt\n", d + "main.txt:1: cannot include 'main.txt': it includes itself"},
        {"include walks/../main.txt\n", d + "main.txt:1: cannot include 'walks/../main.txt': it includes itself"},
        {"frames 2\ninclude walks/a.txt\n",
         d + "walks/a.txt:2: cannot include '../main.txt': it includes itself (included from " + d + "main.txt:2)"},
        {"frames 2\n\ninclude walks/b.txt\n",
         d + "walks/c.txt:2: 'tap' takes 2 arguments (tap X Y), got 1 (included from " + d + "walks/b.txt:1, from " + d +
             "main.txt:3)"},
        {"include deep1.txt\n", d + "deep16.txt:1: cannot include 'deep17.txt': includes nest at most 16 deep" + deepSites},
        {many, d + "main.txt:10001: cannot include 'empty.txt': a script includes at most 10000 files in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main.substr(0, 40));
        // main.txt is written anew for every row, so the file on disk holds the same text that is
        // parsed and an include that leads back to it finds a file.
        const std::string main = f.write("main.txt", c.main);
        ReplayScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.main, main, error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(script.commands().empty()) << "nothing of a bad script is kept";
    }

    // 16 deep is allowed: deep2.txt to deep17.txt under the script.
    ReplayScript script;
    std::string error;
    // Starting at deep2.txt makes the chain sixteen files long, exactly the limit. The one command
    // is the frames 1 at its end.
    EXPECT_TRUE(script.parse("include deep2.txt\n", f.write("main.txt", "include deep2.txt\n"), error)) << error;
    EXPECT_EQ(script.commands().size(), 1u);
}

// The included scripts together are held to the size of one script; the reader is the caller's.
TEST(DesktopReplayScript, IncludedScriptsAddUpToAtMostTheSizeOfOne) {
    std::vector<std::string> asked;
    // Stands in for the disk: it notes each path asked for and answers with the same text, so no
    // file has to exist.
    const auto read = [&asked](const std::string& path, std::string& text, std::string&) {
        asked.push_back(path);
        // Just over half the limit: half of it in x, plus 11 bytes. One such text fits and two do
        // not. The filler sits in a comment, so it adds size without adding commands.
        text = "#" + std::string(ReplayScript::kMaxBytes / 2, 'x') + "\nframes 1\n";
        return true;
    };
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(script.parse("include half.txt\ninclude half.txt\n", "dir/s.txt", error, read));
    EXPECT_EQ(error, "dir/s.txt:2: cannot include 'half.txt': the included scripts add up to more than 64 MB");
    // The path is built from the script's folder, and the second include asks the reader again
    // instead of reusing the first text. For a script without a folder, below, the name is passed
    // on bare.
    EXPECT_EQ(asked, (std::vector<std::string>{"dir/half.txt", "dir/half.txt"}));
    asked.clear();
    ASSERT_TRUE(script.parse("include half.txt\n", "s.txt", error, read)) << error;
    EXPECT_EQ(asked, std::vector<std::string>{"half.txt"});
    ASSERT_EQ(script.commands().size(), 1u);
    EXPECT_EQ(script.commands()[0].line, 2);
}

}  // namespace
