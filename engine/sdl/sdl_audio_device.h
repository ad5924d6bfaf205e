#pragma once
// Music and effects through SDL_mixer. When no sound device opens (none asked for, none there,
// not even the dummy driver) the game plays on in silence, and a request still tells whether
// its file is there.

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the mixer when `enabled`; the SDL audio subsystem is started and stopped here.
    explicit SdlAudioDevice(bool enabled);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // True when a sound device (real or the dummy driver) is open.
    bool isOpen() const { return open_; }
    // Silent: false for a missing file, true otherwise (the request is then simply not heard).
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    // Pan -1 (left) .. 1 (right); gain 0 .. 1; pitch other than 1 is not supported and ignored.
    bool playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;

private:
    bool openMixer();
    Mix_Chunk* chunk(const std::string& path);
    Mix_Music* music(const std::string& path);

    bool subsystem_ = false, mixerInit_ = false, open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::unordered_map<std::string, std::vector<std::uint8_t>> musicBytes_;  // what each music is read from
};

}  // namespace engine::sdl
