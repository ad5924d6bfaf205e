// The app delegate: the launch sequence, and the background and foreground sequences with the
// analytics notices between the frame-loop change and the music change.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analytics/analytics_client.h"
#include "app/app_delegate.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "menu/hello_world.h"
#include "tests/support/harness.h"

#ifndef CRAYONBOX_TEST_ANALYTICS_KEY
#error "CRAYONBOX_TEST_ANALYTICS_KEY must be the build's analytics key"
#endif

namespace {

// Each traced event with what the frame loop was doing when it happened.
struct Seen {
    // Joined as in "music:play"; an event without an op, such as "scene", is its kind alone.
    std::string what;  // "ev" or "ev:op"
    bool frameLoopRunning;
};

// Watches the trace as events happen, and stops watching when it goes.
class TraceWatch {
public:
    TraceWatch() {
        // The callback holds this object's address, so the watch has to stay where it was built
        // until the destructor removes the sink. That is why copying is deleted.
        engine::Trace::instance().setSink([this](const engine::TraceEvent& e) {
            std::string what = e.ev;
            if (!e.get("op").empty()) what += ":" + e.get("op");
            // The loop's state is read while the event is being traced. Read after the call under
            // test, it would show only the final state and say nothing about the order.
            seen_.push_back({what, engine::Director::instance().isFrameLoopRunning()});
        });
    }
    ~TraceWatch() { engine::Trace::instance().setSink(nullptr); }
    TraceWatch(const TraceWatch&) = delete;
    TraceWatch& operator=(const TraceWatch&) = delete;

    // The kinds seen, joined by spaces, leaving out file and log events.
    std::string sequence() const {
        std::string out;
        for (const Seen& s : seen_) {
            // rfind with position 0 is a "starts with" test, so "file" is dropped with whatever op
            // follows it, while "log" has to match exactly.
            if (s.what.rfind("file", 0) == 0 || s.what == "log") continue;
            out += (out.empty() ? "" : " ") + s.what;
        }
        return out;
    }
    // Returns the first match, or null when there is none. The pointer goes into seen_, so it
    // holds only until the next event is added or the list is cleared.
    const Seen* find(const std::string& what) const {
        for (const Seen& s : seen_)
            if (s.what == what) return &s;
        return nullptr;
    }
    void clear() { seen_.clear(); }

private:
    std::vector<Seen> seen_;
};

// With nullopt nothing is written, which leaves the preference absent as on a first run.
void storeIsp(std::optional<int> isp) {
    if (isp) engine::Preferences::instance().setInteger("isp", *isp);
    engine::Preferences::instance().reload();
}

TEST(AppDelegate, LaunchSetsUpTheDisplayOnTheShellsView) {
    testsupport::Harness h;
    engine::Director& director = engine::Director::instance();
    engine::View* shellView = director.getView();
    ASSERT_NE(shellView, nullptr);
    // Whatever the shell left there, the launch sets the game's own configuration.
    engine::EngineSettings other;
    other.designSize = {800, 600};
    other.frameInterval = 1.0 / 30;
    director.applySettings(other);
    AppDelegate app;
    EXPECT_TRUE(app.launchFinished());
    EXPECT_EQ(director.getView(), shellView) << "the existing view is kept";
    EXPECT_EQ(shellView->getName(), "Crayonbox");
    EXPECT_EQ(shellView->getDesignSize(), engine::Size(1024, 576));
    EXPECT_EQ(shellView->getPolicy(), engine::ScalePolicy::Stretch);
    EXPECT_DOUBLE_EQ(director.getFrameInterval(), 1.0 / 60);
}

TEST(AppDelegate, LaunchWithoutAViewMakesOneNamedMyGame) {
    struct Case { int w, h; };
    for (const Case& c : {Case{1024, 576}, Case{800, 600}}) {
        testsupport::Harness h(c.w, c.h);
        // Without a view the launch has to create one. The name "My Game" shows that it did, since
        // the harness's own view is called "Crayonbox".
        engine::Director::instance().setView(nullptr);
        AppDelegate app;
        EXPECT_TRUE(app.launchFinished());
        engine::View* view = engine::Director::instance().getView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getName(), "My Game");
        EXPECT_EQ(view->screenWidth(), c.w);
        EXPECT_EQ(view->screenHeight(), c.h);
        EXPECT_EQ(view->getDesignSize(), engine::Size(1024, 576));
        // Stretched: a 4:3 screen has points taller than wide, and the corners still reach the corners.
        EXPECT_EQ(view->screenToDesign(0, 0), engine::Vec2(0, 576));
        // Screen y runs down and design y runs up, so the bottom right corner maps to (1024, 0).
        // On 800 x 600 the axes scale separately: x by 1024 / 800 = 1.28 and y by 576 / 600 =
        // 0.96.
        EXPECT_EQ(view->screenToDesign(float(c.w), float(c.h)), engine::Vec2(1024, 0));
        h.frames(1);
        EXPECT_EQ(h.sceneName(), "HelloWorld");
    }
}

TEST(AppDelegate, LaunchBuildsTheTitleThenStartsAnalyticsThenRunsTheTitle) {
    testsupport::Harness h;
    // Created after the harness, so the harness's own set-up is not in the sequence, and before
    // the launch, so the launch is there from its first event.
    TraceWatch watch;
    AppDelegate app;
    ASSERT_TRUE(app.launchFinished());
    // The music is asked for by the title's set-up, before analytics starts; nothing has run yet.
    EXPECT_EQ(watch.sequence(), "music:play pref analytics:start");
    EXPECT_EQ(h.sceneName(), "");
    EXPECT_EQ(engine::Director::instance().frameCount(), 0u);
    h.frames(1);
    // The launch only asks for the title; the scene event comes with the first frame, which is
    // when the title becomes the running scene.
    EXPECT_EQ(watch.sequence(), "music:play pref analytics:start scene");
    EXPECT_EQ(h.sceneName(), "HelloWorld");

    auto starts = h.events("analytics");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].get("channel"), "360");
    const auto& record = analytics::AnalyticsClient::instance().record();
    EXPECT_TRUE(record.started);
    EXPECT_TRUE(record.keyGiven);
    EXPECT_EQ(record.channel, "360");
}

TEST(AppDelegate, TheAnalyticsKeyNeverAppearsInTheTraceOrTheLog) {
    testsupport::Harness h;
    // Debug lines are let through so that the search below covers them too. The level outlives the
    // test, so it is put back to Info at the end.
    engine::Log::setLevel(engine::LogLevel::Debug);
    AppDelegate app;
    app.launchFinished();
    h.frames(2);
    app.enteredBackground();
    app.willEnterForeground();
    h.frames(1);
    const std::string key = CRAYONBOX_TEST_ANALYTICS_KEY;
    // Checked before the search, because an empty or shortened key would make the comparisons
    // below meaningless.
    ASSERT_EQ(key.size(), 24u);
    for (const engine::TraceEvent& e : engine::Trace::instance().recorded())
        for (const auto& [name, value] : e.fields)
            if (const auto* text = std::get_if<std::string>(&value)) {
                EXPECT_EQ(text->find(key), std::string::npos) << e.ev << "." << name;
            }
    engine::Log::setLevel(engine::LogLevel::Info);
}

TEST(AppDelegate, AnalyticsDriverStepsOnceEveryFrameAcrossScenes) {
    // Two launches in one process (one per harness): each steps the client once a frame.
    for (int run = 0; run < 2; ++run) {
        // The second run has to start again from zero. A total carried over, or a driver left from
        // the first run stepping beside the new one, would push it past 1.0.
        testsupport::Harness h;
        AppDelegate app;
        app.launchFinished();
        h.frames(60);
        // 60 frames of 1/60 second make 1.0; the tolerance takes up the rounding of the added
        // steps.
        EXPECT_NEAR(analytics::AnalyticsClient::instance().record().activeSeconds, 1.0, 1e-4) << "run " << run;
        // Through a scene change: the driver belongs to no scene.
        h.tap(500, 258);
        h.frames(30);
        ASSERT_EQ(h.sceneName(), "Cselect");
        // 30 more frames add 0.5. The tap itself runs no frame: one extra would add about 0.0167,
        // far beyond the tolerance.
        EXPECT_NEAR(analytics::AnalyticsClient::instance().record().activeSeconds, 1.5, 1e-4) << "run " << run;
    }
}

TEST(AppDelegate, BackgroundStopsTheLoopTellsAnalyticsThenPausesTheMusic) {
    struct Case { const char* what; std::optional<int> isp; };
    // The pause is expected whatever the preference says, even with music off or nothing stored;
    // only the resume depends on it.
    const Case cases[] = {{"music on", 1}, {"music off", 2}, {"first run", std::nullopt}};
    for (const Case& c : cases) {
        testsupport::Harness h;
        storeIsp(c.isp);
        AppDelegate app;
        app.launchFinished();
        h.frames(10);
        // Starts after the launch and its frames, so the sequence holds only what going to the
        // background causes.
        TraceWatch watch;
        app.enteredBackground();
        EXPECT_EQ(watch.sequence(), "loop:stop analytics:background music:pause") << c.what;
        ASSERT_NE(watch.find("analytics:background"), nullptr);
        EXPECT_FALSE(watch.find("analytics:background")->frameLoopRunning) << c.what << ": loop stopped first";
        EXPECT_EQ(analytics::AnalyticsClient::instance().record().backgrounds, 1) << c.what;

        // Nothing runs while in the background: no frames, no timers, no analytics steps.
        const auto frames = engine::Director::instance().frameCount();
        const double active = analytics::AnalyticsClient::instance().record().activeSeconds;
        auto* title = h.layerAs<HelloWorld>();
        // The button's scale stands for the title's running actions: if they went on while the
        // loop is stopped, it would change over the 30 frames asked for.
        const float scale = title->playButton()->getScaleX();
        h.frames(30);
        EXPECT_EQ(engine::Director::instance().frameCount(), frames) << c.what;
        // An exact comparison is right here, since no step may be added at all.
        EXPECT_EQ(analytics::AnalyticsClient::instance().record().activeSeconds, active) << c.what;
        EXPECT_EQ(title->playButton()->getScaleX(), scale) << c.what;
    }
}

TEST(AppDelegate, ForegroundRestartsTheLoopTellsAnalyticsAndResumesOnlyMusicThatIsOn) {
    struct Case { const char* what; std::optional<int> isp; const char* sequence; };
    // Only a stored 1 resumes the music. An absent value and an unknown one such as 7 count as
    // off, but the loop and analytics still come back in each case.
    const Case cases[] = {
        {"music on (1)", 1, "loop:start analytics:foreground music:resume"},
        {"music off (2)", 2, "loop:start analytics:foreground"},
        {"absent", std::nullopt, "loop:start analytics:foreground"},
        {"a value never written (7)", 7, "loop:start analytics:foreground"},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        AppDelegate app;
        app.launchFinished();
        h.frames(10);
        app.enteredBackground();
        // What the preference holds when the app comes back (the first launch stored 1).
        if (c.isp) engine::Preferences::instance().setInteger("isp", *c.isp);
        else std::remove((h.dataDir() + "preferences.txt").c_str());
        engine::Preferences::instance().reload();

        TraceWatch watch;
        app.willEnterForeground();
        EXPECT_EQ(watch.sequence(), c.sequence) << c.what;
        ASSERT_NE(watch.find("analytics:foreground"), nullptr);
        EXPECT_TRUE(watch.find("analytics:foreground")->frameLoopRunning) << c.what << ": loop restarted first";
        EXPECT_EQ(analytics::AnalyticsClient::instance().record().foregrounds, 1) << c.what;
        const auto frames = engine::Director::instance().frameCount();
        // Asks for exactly three frames, so a loop that is still stopped (0 added) or that steps
        // twice a frame (6) fails.
        h.frames(3);
        EXPECT_EQ(engine::Director::instance().frameCount(), frames + 3) << c.what;
    }
}

TEST(AppDelegate, EachTransitionTellsAnalyticsOnce) {
    testsupport::Harness h;
    AppDelegate app;
    app.launchFinished();
    h.frames(1);
    for (int i = 0; i < 3; ++i) {
        app.enteredBackground();
        app.willEnterForeground();
        h.frames(1);
    }
    const auto& record = analytics::AnalyticsClient::instance().record();
    EXPECT_EQ(record.backgrounds, 3);
    EXPECT_EQ(record.foregrounds, 3);
    // One start and three pairs make seven calls; a notice sent twice in a transition would
    // lengthen the list.
    const std::vector<std::string> expected = {"start", "background", "foreground", "background",
                                               "foreground", "background", "foreground"};
    EXPECT_EQ(record.calls, expected);
    EXPECT_EQ(h.count("music", "op", "pause"), 3);
    // A resume on each return relies on the launch having stored the music as on; with it off,
    // this count would be 0 while the pauses stayed at 3.
    EXPECT_EQ(h.count("music", "op", "resume"), 3);
}

}  // namespace
