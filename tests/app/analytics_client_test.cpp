// The analytics client: what it traces, what it keeps, and that the key stays out of the trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_client.h"
#include "engine/engine_context.h"
#include "engine/trace.h"

namespace {

using analytics::AnalyticsClient;

// The tests drive the one shared AnalyticsClient through its public calls and compare two results:
// the events it leaves in the trace and the Record it keeps. The client outlives each test, so the
// engine is reset both before and after, and a session started in one test can't reach the next.
// Recording is switched on in the set-up because the trace checks read back what was recorded
// during the calls.
class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A clean engine forgets the last session too.
        engine::EngineContext::reset();
        engine::Trace::instance().setRecording(true);
    }
    void TearDown() override { engine::EngineContext::reset(); }

    // Keeps the events in the order they were traced, so comparing the whole list also catches a
    // call that is traced twice, missing or out of turn.
    static std::vector<std::string> tracedOps() {
        std::vector<std::string> ops;
        for (const engine::TraceEvent& e : engine::Trace::instance().recorded())
            if (e.ev == "analytics") ops.push_back(e.get("op"));
        return ops;
    }
};

TEST_F(AnalyticsClientTest, TracesEveryCallButTheStepWithTheChannelOnly) {
    AnalyticsClient& client = AnalyticsClient::instance();
    const std::string key = "0123456789abcdef01234567";
    client.start(key, "360");
    client.update(0.5f);
    client.enterBackground();
    client.enterForeground();
    client.end();
    // The update(0.5f) between start and background has no entry here: the step runs every frame
    // and leaves no event.
    EXPECT_EQ(tracedOps(), (std::vector<std::string>{"start", "background", "foreground", "end"}));
    const auto& events = engine::Trace::instance().recorded();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().get("channel"), "360");
    for (const engine::TraceEvent& e : events) {
        ASSERT_EQ(e.ev, "analytics");
        for (const auto& [name, value] : e.fields) {
            EXPECT_NE(name, "key");
            // Searches for the key inside each value, so a key embedded in a longer text fails as
            // well as one traced by itself.
            EXPECT_EQ(e.get(name).find(key), std::string::npos) << name;
        }
    }
    const AnalyticsClient::Record& r = client.record();
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(r.keyGiven);
    EXPECT_EQ(r.channel, "360");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "background", "foreground", "end"}));
}

TEST_F(AnalyticsClientTest, CountsTimeOnlyInARunningForegroundSession) {
    AnalyticsClient& client = AnalyticsClient::instance();
    // The rows run in order on the same client and build on each other. activeAfter is the running
    // total after the row, not what the row adds: 0.25, then 0.25 + 0.5 = 0.75. Moving a row
    // changes what the later ones expect.
    struct Step { const char* what; void (*act)(AnalyticsClient&); double activeAfter; };
    const Step steps[] = {
        {"a step before start", [](AnalyticsClient& c) { c.update(1.0f); }, 0},
        {"start", [](AnalyticsClient& c) { c.start("0123456789abcdef01234567", "360"); }, 0},
        {"a step", [](AnalyticsClient& c) { c.update(0.25f); }, 0.25},
        {"background", [](AnalyticsClient& c) { c.enterBackground(); }, 0.25},
        {"a step in the background", [](AnalyticsClient& c) { c.update(2.0f); }, 0.25},
        {"foreground", [](AnalyticsClient& c) { c.enterForeground(); }, 0.25},
        {"a step", [](AnalyticsClient& c) { c.update(0.5f); }, 0.75},
        {"a negative step", [](AnalyticsClient& c) { c.update(-1.0f); }, 0.75},
        {"end", [](AnalyticsClient& c) { c.end(); }, 0.75},
        {"a step after end", [](AnalyticsClient& c) { c.update(1.0f); }, 0.75},
    };
    for (const Step& s : steps) {
        s.act(client);
        EXPECT_DOUBLE_EQ(client.record().activeSeconds, s.activeAfter) << s.what;
    }
    EXPECT_EQ(client.record().backgrounds, 1);
    EXPECT_EQ(client.record().foregrounds, 1);
}

TEST_F(AnalyticsClientTest, AnEmptyKeyIsNotAKey) {
    // A session still starts without a key; keyGiven is what tells the two cases apart.
    AnalyticsClient::instance().start("", "360");
    EXPECT_TRUE(AnalyticsClient::instance().record().started);
    EXPECT_FALSE(AnalyticsClient::instance().record().keyGiven);
}

TEST_F(AnalyticsClientTest, AResetOfTheEngineForgetsTheSessionAsANewProcessWould) {
    AnalyticsClient& client = AnalyticsClient::instance();
    client.start("0123456789abcdef01234567", "360");
    client.enterBackground();
    // The reference taken before the reset is used after it, so the reset has to clear the client
    // in place and not replace it.
    engine::EngineContext::reset();
    EXPECT_FALSE(client.record().started);
    EXPECT_TRUE(client.record().calls.empty());
    EXPECT_EQ(client.record().backgrounds, 0);
    // The session was reset while in the background. If that state survived, the following
    // one-second step would not count and the total would stay 0.
    client.start("0123456789abcdef01234567", "360");
    client.update(1.0f);
    EXPECT_DOUBLE_EQ(client.record().activeSeconds, 1.0);  // no longer in the background
}

}  // namespace
