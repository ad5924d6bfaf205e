// Sound with and without a sound device: requests tell whether their file is there, and nothing
// blocks (not even a FIFO in a sound's place).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "devkit/temp_dir.h"
#include "engine/sdl/sdl_platform.h"

namespace {

// A 10 ms mono 8-bit WAV of silence.
void writeWav(const std::string& path) {
    const std::uint32_t samples = 441;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(44100), u32(44100), u16(1), u16(8);
    out.write("data", 4);
    u32(samples);
    for (std::uint32_t i = 0; i < samples; ++i) out.put(char(128));
}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<devkit::TempDir>("crayonbox-audio");
        dir_ = temp_->path();
        wav_ = dir_ + "/click.wav";
        writeWav(wav_);
        ASSERT_EQ(::symlink("/", (dir_ + "/dir.wav").c_str()), 0);
        // A FIFO with no writer: opening it to read the usual way would wait for ever.
        ASSERT_EQ(::mkfifo((dir_ + "/fifo.wav").c_str(), 0644), 0);
    }
    void TearDown() override { temp_.reset(); }

    // Every request against one device: present file plays, missing file and a directory do not.
    static void checkRequests(engine::AudioDevice& audio, const std::string& dir, const std::string& wav) {
        EXPECT_TRUE(audio.playEffect(wav, false, 1.0f, -1.0f, 0.5f));
        EXPECT_TRUE(audio.playEffect(wav, true, 1.0f, 0.3f, 1.0f));
        EXPECT_FALSE(audio.playEffect(dir + "/missing.wav", false, 1, 0, 1));
        EXPECT_FALSE(audio.playEffect(dir + "/dir.wav", false, 1, 0, 1));
        EXPECT_FALSE(audio.playEffect(dir + "/fifo.wav", false, 1, 0, 1));
        EXPECT_TRUE(audio.playMusic(wav, true));
        audio.pauseMusic();
        audio.resumeMusic();
        EXPECT_FALSE(audio.playMusic(dir + "/missing.wav", true));
        EXPECT_FALSE(audio.playMusic(dir + "/fifo.wav", true));
    }

    std::unique_ptr<devkit::TempDir> temp_;
    std::string dir_, wav_;
};

TEST_F(AudioDeviceTest, WithoutSoundRequestsStillTellAMissingFile) {
    auto platform = engine::sdl::SdlPlatform::createHeadless(8, 8, false);
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(platform->hasSound());
    checkRequests(*platform->platform().audio, dir_, wav_);
}

TEST_F(AudioDeviceTest, DummyDriverPlaysThroughTheMixer) {
    // The dummy driver needs no device; it is what the game falls back to without one.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        auto platform = engine::sdl::SdlPlatform::createHeadless(8, 8, true);
        ASSERT_NE(platform, nullptr);
        EXPECT_TRUE(platform->hasSound());
        checkRequests(*platform->platform().audio, dir_, wav_);
    }
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
