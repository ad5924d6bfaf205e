// The engine context: the services wired together at setup, a shutdown that lets the scenes go
// first while everything they use is still there, and a reset that leaves nothing of the last run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devkit/temp_dir.h"
#include "engine/audio_player.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/texture_cache.h"
#include "engine_fixture.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// A layer that traces and writes a preference as it leaves, as a scene saving on its way out would.
class LeavingLayer : public Layer {
public:
    static LeavingLayer* create(int* destroyed) {
        auto* layer = new LeavingLayer(destroyed);
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onExit() override {
        Trace::instance().emit("leaving");
        Preferences::instance().setInteger("left", 1);
        Layer::onExit();
    }
    ~LeavingLayer() override { ++*destroyed_; }

private:
    explicit LeavingLayer(int* destroyed) : destroyed_(destroyed) {}
    int* destroyed_;
};

}  // namespace

class EngineContextTest : public enginetest::EngineTest {};

TEST_F(EngineContextTest, LogLinesAndEventsCarryTheDirectorsFrameAndTime) {
    startScene();
    frames(2);
    Log::write(LogLevel::Warning, "test", "a line %d", 7);
    const auto lines = events("log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].get("tag"), "test");
    EXPECT_EQ(lines[0].get("text"), "a line 7");
    EXPECT_EQ(lines[0].frame, 3u);
    EXPECT_DOUBLE_EQ(lines[0].t, 3 * double(enginetest::kFrame));
}

TEST_F(EngineContextTest, ShutdownLetsTheSceneGoFirstWhileWhatItUsesIsThere) {
    devkit::TempDir dir;
    FileUtils::instance().setWritablePath(dir.path());
    int destroyed = 0;
    Scene* scene = Scene::create();
    scene->addChild(LeavingLayer::create(&destroyed));
    director().runFirstScene(scene);
    frames(4);
    // Hooks stay for the life of the process: these two write down what they see at every shutdown.
    static std::vector<std::string> seenByHooks;
    static const bool hooked = [] {
        EngineContext::addShutdownHook([] { seenByHooks.push_back("first, scenes " + std::to_string(Director::instance().getRunningScene() != nullptr)); });
        EngineContext::addShutdownHook([] { seenByHooks.push_back("second, events " + std::to_string(Trace::instance().recorded().size())); });
        return true;
    }();
    ASSERT_TRUE(hooked);
    seenByHooks.clear();
    const std::size_t recordedBefore = Trace::instance().recorded().size();

    std::vector<TraceEvent> traced;
    Trace::instance().setSink([&traced](const TraceEvent& e) { traced.push_back(e); });
    EngineContext::shutdown();
    EXPECT_FALSE(EngineContext::isSetUp());
    EXPECT_EQ(destroyed, 1);
    // Latest first, before anything went.
    EXPECT_EQ(seenByHooks, (std::vector<std::string>{"second, events " + std::to_string(recordedBefore), "first, scenes 1"}));
    std::vector<std::string> kinds;
    for (const TraceEvent& e : traced) kinds.push_back(e.ev);
    EXPECT_EQ(kinds, (std::vector<std::string>{"leaving", "file", "pref"}));
    for (const TraceEvent& e : traced) EXPECT_EQ(e.frame, 4u) << e.ev;
    // Asked for again, the services come back, new; the preference the scene wrote on its way out is in the file.
    FileUtils::instance().setWritablePath(dir.path());
    EXPECT_TRUE(EngineContext::isSetUp());
    EXPECT_EQ(Preferences::instance().getInteger("left", 0), 1);
}

TEST_F(EngineContextTest, AResetLeavesNothingOfTheLastRunAndKeptReferencesStillHold) {
    devkit::TempDir dir;
    // The settings handed in at setup are those of every later run: their language comes back.
    EngineSettings game = EngineContext::settings();
    game.language = "zh";
    EngineContext::setup(game);
    FileUtils& files = FileUtils::instance();
    Preferences& preferences = Preferences::instance();
    AudioPlayer& audio = AudioPlayer::instance();
    Trace& trace = Trace::instance();
    Director& kept = director();
    files.setWritablePath(dir.path());
    files.setAssetPath(dir.path());
    files.setLanguage("en");
    preferences.setInteger("isp", 2);
    audio.setMuted(true);
    int sunk = 0;
    trace.setSink([&sunk](const TraceEvent&) { ++sunk; });
    startScene("Old");
    EngineSettings slow = EngineContext::settings();
    slow.frameInterval = 0.5;
    kept.applySettings(slow);
    frames(3);
    const int sunkBefore = sunk;

    EngineContext::reset();
    EXPECT_EQ(&FileUtils::instance(), &files);
    EXPECT_EQ(&Director::instance(), &kept);
    EXPECT_EQ(files.getWritablePath(), "");
    EXPECT_EQ(files.getAssetPath(), "");
    EXPECT_EQ(files.getLanguage(), "zh");
    EXPECT_FALSE(audio.isMuted());
    EXPECT_TRUE(trace.recorded().empty());
    EXPECT_EQ(kept.getRunningScene(), nullptr);
    EXPECT_EQ(kept.frameCount(), 0u);
    EXPECT_EQ(kept.getFrameInterval(), 1.0 / 60);
    EXPECT_EQ(kept.getView(), nullptr);
    files.setWritablePath(dir.path());
    EXPECT_EQ(preferences.getInteger("isp", 0), 2);  // read anew from the file
    trace.emit("after");
    EXPECT_EQ(sunk, sunkBefore);  // the old sink went with the old trace
}

TEST(EngineContextOnScreen, AResetForgetsEveryPictureAndEveryMissingOneReported) {
    testsupport::Harness h;
    TextureCache& textures = TextureCache::instance();
    ASSERT_NE(textures.addImage("return.png"), nullptr);
    EXPECT_EQ(textures.addImage("no-such-picture.png"), nullptr);
    EXPECT_EQ(textures.size(), 1u);
    h.clearTrace();
    textures.addImage("no-such-picture.png");
    EXPECT_TRUE(h.events("log").empty());  // reported once a run

    EngineContext::reset();
    Trace::instance().setRecording(true);
    FileUtils::instance().setAssetPath(testsupport::Harness::assetDir());
    EXPECT_EQ(&TextureCache::instance(), &textures);
    EXPECT_EQ(textures.size(), 0u);
    EXPECT_EQ(textures.addImage("no-such-picture.png"), nullptr);
    ASSERT_EQ(h.events("log").size(), 1u);
    EXPECT_EQ(h.events("log")[0].get("text"), "missing image: no-such-picture.png");
}
