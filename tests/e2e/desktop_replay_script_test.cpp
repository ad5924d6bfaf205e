// The replay script reader: every command, comments and blank lines, the conversion of wait to
// frames, and an error that names the file and line for every line it cannot understand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/replay_script.h"

namespace {

using desktop::ReplayScript;
using desktop::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(DesktopReplayScript, ReadsEveryCommand) {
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
    EXPECT_EQ(c[7].count, 4);
    EXPECT_EQ(c[8].key, 6);
    EXPECT_EQ(c[9].key, 9);
    EXPECT_EQ(c[12].file, "shots/title.png");
}

TEST(DesktopReplayScript, WaitRunsRoundedSixtiethsOfASecond) {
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
    ASSERT_TRUE(empty.parse("", "s", error));
    EXPECT_TRUE(empty.commands().empty());
    ASSERT_TRUE(empty.parse("frames 1", "s", error)) << "a last line without a line end";
    EXPECT_EQ(empty.commands().size(), 1u);
}

TEST(DesktopReplayScript, ALineItCannotReadNamesFileAndLine) {
    struct Case {
        std::string line;
        std::string message;
    };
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
        EXPECT_EQ(error, "script.txt:7: unknown command 'fly'");
    }
    for (const auto& c : cases) {
        // The bad line is the 7th, after good lines, comments and a blank line.
        const std::string text = "frames 1\n# c\n\ntap 1 2\nkey back\nwait 1\n" + c.line + "\nframes 1\n";
        ReplayScript script;
        std::string error;
        EXPECT_FALSE(script.parse(text, "script.txt", error)) << c.line;
        EXPECT_EQ(error.rfind("script.txt:7: " + c.message, 0), 0u) << c.line << " gave: " << error;
        EXPECT_TRUE(script.commands().empty()) << "nothing of a bad script is kept: " << c.line;
    }
}

}  // namespace
