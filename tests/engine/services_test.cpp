// The audio player's requests and reports, and the log's level filter and trace lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio_player.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine_fixture.h"
#include "devkit/temp_dir.h"

using namespace engine;

namespace {

// A sound device that refuses every file (as a device does for a missing one) and logs calls.
class RefusingAudio : public AudioDevice {
public:
    // The call is logged before it is refused, so a test can see that a request arrived although
    // nothing plays.
    bool playMusic(const std::string& path, bool loop) override {
        calls.push_back("music " + path + (loop ? " loop" : ""));
        return false;
    }
    void pauseMusic() override { calls.push_back("pause"); }
    void resumeMusic() override { calls.push_back("resume"); }
    bool playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // std::to_string writes six decimals, so a pitch of 1.0f is logged as 1.000000.
        calls.push_back("effect " + path + (loop ? " loop" : "") + " " + std::to_string(pitch) + " " +
                        std::to_string(pan) + " " + std::to_string(gain));
        return false;
    }
    std::vector<std::string> calls;
};

}  // namespace

// Installs the recording device as the engine's sound and a temporary folder as its asset path.
// Tests can then compare three separate results of one request: the trace event, the log line and
// the call on the device.
class ServicesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setAssetPath(assets.path());
        Platform p;
        p.audio = &audio;
        installPlatform(p);
    }
    void TearDown() override {
        // The installed platform points at the audio member, so it is replaced before the fixture
        // is destroyed. Muting and the log level outlast a test, so they are put back for the next
        // one.
        installPlatform({});
        AudioPlayer::instance().setMuted(false);
        Log::setLevel(LogLevel::Info);
        EngineTest::TearDown();
    }
    // Log lines are read back from the recorded "log" events, keeping their order but leaving out
    // tag and level.
    std::vector<std::string> logTexts() const {
        std::vector<std::string> out;
        for (const auto& e : events("log")) out.push_back(e.get("text"));
        return out;
    }
    devkit::TempDir assets;
    RefusingAudio audio;
};

TEST_F(ServicesTest, SoundRequestsAreTracedAndReachTheDeviceByFullPath) {
    AudioPlayer& player = AudioPlayer::instance();
    player.playBackgroundMusic("tuyabgmusic.wav", true);
    player.pauseBackgroundMusic();
    player.resumeBackgroundMusic();
    player.playEffect("click.wav", false, 1.0f, 0.0f, 1.0f);
    std::vector<std::string> traced;
    for (const auto& e : Trace::instance().recorded())
        if (e.ev == "music" || e.ev == "effect")
            traced.push_back(e.ev + " " + e.get("op") + " " + e.get("file") + " " + e.get("loop"));
    // Fields with no value read back as empty text, which explains the doubled spaces: pause and
    // resume have no file or loop, and an effect has no op.
    EXPECT_EQ(traced, (std::vector<std::string>{"music play tuyabgmusic.wav true", "music pause  ", "music resume  ",
                                                "effect  click.wav false"}));
    // The loop mark and the numbers are passed to file() with the name because they just end the
    // expected string. The device gets the full path, while the trace keeps the short name.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music " + assets.file("tuyabgmusic.wav loop"), "pause", "resume",
                                                     "effect " + assets.file("click.wav 1.000000 0.000000 1.000000")}));
}

TEST_F(ServicesTest, AMissingSoundIsReportedOnceByNameAndAPresentOneNever) {
    // The device refuses this file just as it refuses an absent one, so a refusal alone must not
    // lead to a "missing sound" line.
    std::ofstream(assets.file("broken.wav")) << "not a sound";
    AudioPlayer& player = AudioPlayer::instance();
    // Three requests for gone.wav must give one log line, not three.
    for (int i = 0; i < 3; ++i) {
        player.playEffect("gone.wav");
        player.playEffect("broken.wav");  // there, but the device cannot play it: not "missing"
    }
    player.playBackgroundMusic("gone-music.mp3", true);
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"missing sound: gone.wav", "missing sound: gone-music.mp3"}));
}

TEST_F(ServicesTest, MutedSoundIsTracedButNeverPlayed) {
    AudioPlayer::instance().setMuted(true);
    AudioPlayer::instance().playEffect("click.wav");
    AudioPlayer::instance().playBackgroundMusic("m.wav", true);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(events("effect").size(), 1u);
    EXPECT_EQ(events("music").size(), 1u);
    // Neither file was created in the asset folder, yet muted requests report nothing missing.
    EXPECT_TRUE(logTexts().empty());
}

TEST_F(ServicesTest, LogLinesBelowTheLevelAreDroppedUnformatted) {
    int evaluated = 0;
    // Counts its own calls, which shows whether the macro evaluates its arguments.
    auto sideEffect = [&] { return ++evaluated; };
    ENGINE_LOG_DEBUG("doodle", "%d", sideEffect());
    EXPECT_EQ(evaluated, 0);  // the arguments of an off debug line are not even looked at
    Log::write(LogLevel::Info, "main", "%s %d", "started", 1);
    Log::setLevel(LogLevel::Debug);
    ENGINE_LOG_DEBUG("doodle", "%f %f", 1.5, 2.25);
    EXPECT_EQ(evaluated, 0);
    Log::setLevel(LogLevel::Error);
    // Warning ranks below Error, so this leaves no event and the list below has just two lines.
    Log::write(LogLevel::Warning, "x", "dropped");
    std::vector<std::string> lines;
    for (const auto& e : events("log")) lines.push_back(e.get("tag") + ": " + e.get("text"));
    EXPECT_EQ(lines, (std::vector<std::string>{"main: started 1", "doodle: 1.500000 2.250000"}));
}

TEST_F(ServicesTest, LongLogLinesAreKeptWhole) {
    // The "!" comes after all 3000 characters, so a line cut short anywhere would fail the
    // comparison.
    const std::string longText(3000, 'x');
    Log::write(LogLevel::Info, "", "%s!", longText.c_str());
    ASSERT_EQ(events("log").size(), 1u);
    EXPECT_EQ(events("log")[0].get("text"), longText + "!");
}
