#pragma once
// Background music and sound effects by asset name. Without a sound device everything is a quiet
// no-op; requests are traced either way.

#include <string>

namespace engine {

class AudioPlayer {
public:
    static AudioPlayer& instance();
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);
    // Silences the device (the --mute option) while still tracing requests.
    void setMuted(bool muted) { muted_ = muted; }

private:
    bool muted_ = false;
};

}  // namespace engine
