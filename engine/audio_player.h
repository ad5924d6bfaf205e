#pragma once
// Background music and sound effects by asset name. Without a sound device everything is a quiet
// no-op; requests are traced either way.

#include <set>
#include <string>

namespace engine {

class AudioPlayer {
public:
    // The engine context's audio player.
    static AudioPlayer& instance();
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);
    // Silences the device (the --mute option) while still tracing requests.
    void setMuted(bool muted) { muted_ = muted; }
    bool isMuted() const { return muted_; }

private:
    friend class EngineContext;  // makes the one audio player and lets it go
    AudioPlayer() = default;
    // Logs "missing sound: <name>" once per file, when the device failed because the file is not there.
    void reportIfMissing(const std::string& file, const std::string& path);
    bool muted_ = false;
    std::set<std::string> reported_;
};

}  // namespace engine
