// Reading back a run's trace: a run killed while writing leaves at most its last line torn, which
// is skipped and said; any other line that is not an event is a fault, never quietly dropped.

#include <gtest/gtest.h>

#include "devkit/temp_dir.h"
#include "tests/reliability/trace_reader.h"

namespace reliability {
namespace {

// Feeds small hand-made traces to TraceReader through a temporary file. A table covers whole, torn
// and bad lines, then one good trace is put to the scene, write and frame queries, and a missing
// file must be refused. The two sample events below are the building blocks, each with its line
// end.
const char* const kScene = R"({"frame":3,"t":0.05,"ev":"scene","name":"HelloWorld"})"
                           "\n";
const char* const kWrite = R"({"frame":9,"t":0.15,"ev":"file","op":"write","name":"1.jpg","ok":true})"
                           "\n";

TEST(TraceReader, KeepsWholeLinesSkipsATornLastOneAndRefusesAnyOtherBadLine) {
    struct Case {
        const char* what;
        std::string text;
        bool reads;
        std::size_t entries;
        bool torn;
    };
    // The line end decides what is torn: the "end" event here is complete JSON, yet without its
    // newline it is left out, leaving one entry. The same kind of damage followed by a newline
    // makes the whole read fail.
    const Case cases[] = {
        {"whole lines", std::string(kScene) + kWrite, true, 2, false},
        {"killed in the last line", std::string(kScene) + kWrite + R"({"frame":12,"t":0.2,"ev":"fi)", true, 2, true},
        {"killed before the line end", std::string(kScene) + R"({"frame":9,"t":0.15,"ev":"end"})", true, 1, true},
        {"a bad line in the middle", std::string(kScene) + "{\"frame\":4,\"t\n" + kWrite, false, 0, false},
        {"a line that is not an event", std::string(kScene) + "[1,2]\n", false, 0, false},
        {"nothing yet", "", true, 0, false},
    };
    devkit::TempDir dir("trace-reader");
    for (const Case& c : cases) {
        TraceReader trace;
        std::string error;
        EXPECT_EQ(trace.read(dir.write("trace.jsonl", c.text), error), c.reads) << c.what << ": " << error;
        if (!c.reads) {
            // The wording tells a bad line from a file that could not be opened, which also makes
            // read return false.
            EXPECT_NE(error.find("not a trace event"), std::string::npos) << c.what << ": " << error;
            continue;
        }
        EXPECT_EQ(trace.entries().size(), c.entries) << c.what;
        EXPECT_EQ(trace.tornTail(), c.torn) << c.what;
    }

    TraceReader whole;
    std::string error;
    ASSERT_TRUE(whole.read(dir.write("trace.jsonl", std::string(kScene) + kWrite), error)) << error;
    EXPECT_EQ(whole.scenes(), std::vector<std::string>{"HelloWorld"});
    EXPECT_EQ(whole.writes(true), std::vector<std::string>{"1.jpg"});
    EXPECT_TRUE(whole.writes(false).empty());
    // The 9 comes from kWrite, the last line; kScene before it has frame 3.
    EXPECT_EQ(whole.lastFrame(), 9u);
    EXPECT_FALSE(whole.ended());

    TraceReader none;
    // Nothing wrote this name, so loading fails before any line is looked at.
    EXPECT_FALSE(none.read(dir.file("missing.jsonl"), error));
    EXPECT_NE(error.find("cannot read the trace"), std::string::npos) << error;
}

}  // namespace
}  // namespace reliability
