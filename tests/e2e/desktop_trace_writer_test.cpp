// The trace as JSON Lines: the order of the keys, how numbers and texts are written, one flushed
// line per event as it happens, and nothing written once the writer is closed.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "app/desktop/trace_writer.h"
#include "engine/trace.h"
#include "devkit/temp_dir.h"

namespace {

using desktop::TraceWriter;
using engine::TraceEvent;

std::string readAll(const std::string& path) {
    // Opened as binary so that line ends are compared byte for byte, as written. A file that
    // cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopTraceWriter, FormatsEventsAsOneJsonObject) {
    struct Case {
        TraceEvent event;
        // The time is handed to format separately and is what appears as t in the line.
        double t;
        std::string line;
    };
    // Numbers have up to six significant digits and no needless zeros: 123.456789 becomes 123.457,
    // 1.0 becomes 1. Quotes, backslashes, line ends and tabs are escaped, while Chinese stays
    // plain UTF-8. A byte that is not valid UTF-8 becomes U+FFFD (EF BF BD), and infinity becomes
    // null, since JSON has no spelling for either. Fields follow frame, t and ev in the order
    // given.
    const std::vector<Case> cases = {
        {{1, 0, "scene", {{"name", std::string("HelloWorld")}}}, 1.0f / 60,
         R"({"frame":1,"t":0.0166667,"ev":"scene","name":"HelloWorld"})"},
        {{0, 0, "music", {{"op", std::string("play")}, {"file", std::string("tuyabgmusic.wav")}, {"loop", true}}}, 0,
         R"({"frame":0,"t":0,"ev":"music","op":"play","file":"tuyabgmusic.wav","loop":true})"},
        {{0, 0, "pref", {{"key", std::string("isp")}, {"value", 1LL}}}, 0,
         R"({"frame":0,"t":0,"ev":"pref","key":"isp","value":1})"},
        {{60, 0, "end", {}}, 1, R"({"frame":60,"t":1,"ev":"end"})"},
        {{7, 0, "effect", {{"loop", false}, {"pitch", 1.0}, {"gain", 0.25}, {"n", -3LL}}}, 123.456789,
         R"({"frame":7,"t":123.457,"ev":"effect","loop":false,"pitch":1,"gain":0.25,"n":-3})"},
        {{2, 0, "log", {{"tag", std::string("")}, {"text", std::string("say \"hi\"\\\n\t再次点击退出")}}}, 0.5,
         R"({"frame":2,"t":0.5,"ev":"log","tag":"","text":"say \"hi\"\\\n\t再次点击退出"})"},
        {{3, 0, "log", {{"text", std::string("bad \xff byte")}}}, 0,
         "{\"frame\":3,\"t\":0,\"ev\":\"log\",\"text\":\"bad \xEF\xBF\xBD byte\"}"},
        {{4, 0, "x", {{"v", std::numeric_limits<double>::infinity()}}}, 0, R"({"frame":4,"t":0,"ev":"x","v":null})"},
    };
    for (const auto& c : cases) EXPECT_EQ(TraceWriter::format(c.event, c.t), c.line);
}

TEST(DesktopTraceWriter, WritesEachEventAsALineAsItHappens) {
    devkit::TempDir dir;
    const std::string path = dir.file("trace.jsonl");
    TraceWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, error)) << error;
    // From here on the events of the shared Trace instance reach this writer. That instance
    // outlives the test, so the writer has to be closed or destroyed before the next test emits.
    writer.install();
    // No clock is set and nothing here advances the frame, so both frame and t are written as 0.
    engine::Trace::instance().emit("pref", {{"key", std::string("isp")}, {"value", 2LL}});
    // Flushed at once: a reader sees the line while the game still runs.
    EXPECT_EQ(readAll(path), "{\"frame\":0,\"t\":0,\"ev\":\"pref\",\"key\":\"isp\",\"value\":2}\n");
    engine::Trace::instance().emit("end");
    const std::string both =
        "{\"frame\":0,\"t\":0,\"ev\":\"pref\",\"key\":\"isp\",\"value\":2}\n{\"frame\":0,\"t\":0,\"ev\":\"end\"}\n";
    EXPECT_EQ(readAll(path), both);

    writer.close();
    // Emitting stays allowed once the writer is closed; the event just leaves no line.
    engine::Trace::instance().emit("end");
    EXPECT_EQ(readAll(path), both) << "nothing is written after close";
}

TEST(DesktopTraceWriter, AWindowRunStampsRealSeconds) {
    devkit::TempDir dir;
    const std::string path = dir.file("trace.jsonl");
    {
        TraceWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, error)) << error;
        // With a clock, t comes from it even though the frame is still 0. 2.25 is exact in binary,
        // so its text is certain.
        writer.setClock([] { return 2.25; });
        writer.install();
        engine::Trace::instance().emit("music", {{"op", std::string("pause")}});
    }  // destroyed: the sink is removed
    // The writer no longer exists here. Had its destructor left the sink in place, this event
    // would reach a dead object.
    engine::Trace::instance().emit("end");
    EXPECT_EQ(readAll(path), "{\"frame\":0,\"t\":2.25,\"ev\":\"music\",\"op\":\"pause\"}\n");
}

TEST(DesktopTraceWriter, AFileThatCannotBeMadeIsAnError) {
    devkit::TempDir dir;
    TraceWriter writer;
    std::string error;
    // The folder is not created on the way: a path in a missing one fails, and the error names
    // that path.
    EXPECT_FALSE(writer.open(dir.file("missing/trace.jsonl"), error));
    EXPECT_NE(error.find("missing/trace.jsonl"), std::string::npos) << error;
}

}  // namespace
