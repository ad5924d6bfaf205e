// The Android entry points, built against the JDK's jni.h: the order in which JNI_OnLoad hands out
// the Java VM, the version it answers, and the start-up hook's log line and single app delegate.
// The hook's delegate lives for the rest of the process, so these tests have an executable of their own.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "analytics/java_bridge.h"
#include "app/android/app_init.h"
#include "app/android/engine_java_bridge.h"
#include "app/app_delegate.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "tests/support/harness.h"

namespace {

// Stands in for the VM: the bridges only keep the handle.
JavaVM* fakeVM(int n) {
    static int storage[4];
    return reinterpret_cast<JavaVM*>(&storage[n]);
}

std::vector<engine::TraceEvent> mainLogLines() {
    std::vector<engine::TraceEvent> lines;
    for (const engine::TraceEvent& e : engine::Trace::instance().recorded())
        if (e.ev == "log" && e.get("tag") == "main") lines.push_back(e);
    return lines;
}

TEST(JniOnLoad, HandsTheVMToTheEngineThenToAnalyticsAndAnswersVersion14) {
    std::vector<std::string> order;
    enginebridge::javaBridge().setWatcher([&](void* vm) { order.push_back(vm == fakeVM(1) ? "engine" : "engine?"); });
    analytics::javaBridge().setWatcher([&](void* vm) { order.push_back(vm == fakeVM(1) ? "analytics" : "analytics?"); });
    const jint version = JNI_OnLoad(fakeVM(1), nullptr);
    enginebridge::javaBridge().setWatcher(nullptr);
    analytics::javaBridge().setWatcher(nullptr);

    EXPECT_EQ(version, JNI_VERSION_1_4);
    EXPECT_EQ(order, (std::vector<std::string>{"engine", "analytics"}));
    EXPECT_EQ(enginebridge::javaBridge().get(), fakeVM(1));
    EXPECT_EQ(analytics::javaBridge().get(), fakeVM(1));
}

TEST(StartUpHook, LogsOneDebugLineUnderMainAndCreatesTheDelegateOnce) {
    engine::Trace::instance().setRecording(true);
    engine::Trace::instance().clearRecorded();
    ASSERT_EQ(engine::Application::instance(), nullptr) << "no application object before the hook";

    // Debug lines are off by default: the hook's line is at debug level, so nothing shows.
    engine::Log::setLevel(engine::LogLevel::Info);
    crayonbox_app_init(nullptr, nullptr);
    EXPECT_TRUE(mainLogLines().empty()) << "the line is debug level";
    engine::Application* first = engine::Application::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<AppDelegate*>(first), nullptr);

    engine::Log::setLevel(engine::LogLevel::Debug);
    crayonbox_app_init(nullptr, nullptr);
    engine::Log::setLevel(engine::LogLevel::Info);
    auto lines = mainLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].get("text").find("crayonbox_app_init"), std::string::npos) << lines[0].get("text");
    EXPECT_EQ(engine::Application::instance(), first) << "a second call makes no second delegate";
}

TEST(StartUpHook, TheHooksDelegateLaunchesTheTitle) {
    crayonbox_app_init(nullptr, nullptr);
    engine::Application* app = engine::Application::instance();
    ASSERT_NE(app, nullptr);
    testsupport::Harness h;
    app->declareContextAttributes();
    const engine::ContextAttributes& a = app->contextAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_TRUE(app->launchFinished());
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
    EXPECT_EQ(h.count("analytics", "op", "start"), 1);
}

}  // namespace
