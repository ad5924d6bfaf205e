#include "engine/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {

// Mix_Init and Mix_Quit are not counted by SDL_mixer: the last device stops the decoders.
int devicesWithDecoders = 0;

bool isReadableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sounds larger than this are not sounds of this game.
constexpr std::size_t kMaxSoundBytes = std::size_t(64) << 20;

// The whole sound file; read only when it is a regular file, and opened so that one that is not
// (a FIFO put in its place) never blocks.
bool readSound(const std::string& path, std::vector<std::uint8_t>& bytes) {
    return FileUtils::readRegularFile(path, kMaxSoundBytes, bytes) && !bytes.empty();
}

// The disk driver writes its output into the working directory unless told where.
void keepDiskDriverQuiet() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "disk") == 0 && !SDL_getenv("SDL_DISKAUDIOFILE"))
        SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(bool enabled) {
    if (enabled) open_ = openMixer();
}

bool SdlAudioDevice::openMixer() {
    keepDiskDriverQuiet();
    auto tryOpen = [this]() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    };
    bool opened = tryOpen();
    if (!opened) {
        // With no usable device (the default driver may fail on a machine without sound) the
        // dummy driver still lets the mixer run, so the game's timing stays as it is with sound.
        Log::write(LogLevel::Info, "audio", "no sound device (%s); trying the dummy driver", Mix_GetError());
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = tryOpen();
    }
    if (!opened) {
        Log::write(LogLevel::Warning, "audio", "no sound at all (%s); playing on silently", Mix_GetError());
        return false;
    }
    mixerInit_ = (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
    if (mixerInit_) ++devicesWithDecoders;
    if (!mixerInit_) Log::write(LogLevel::Warning, "audio", "no MP3 decoder: %s", Mix_GetError());
    Mix_AllocateChannels(16);
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    for (auto& [path, m] : music_) Mix_FreeMusic(m);
    if (open_) Mix_CloseAudio();
    if (mixerInit_ && --devicesWithDecoders == 0) Mix_Quit();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    std::vector<std::uint8_t> bytes;
    if (!readSound(path, bytes)) return nullptr;
    // Decoded whole here: the bytes are not needed afterwards.
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!c) {
        Log::write(LogLevel::Warning, "audio", "cannot decode sound %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

Mix_Music* SdlAudioDevice::music(const std::string& path) {
    if (auto it = music_.find(path); it != music_.end()) return it->second;
    std::vector<std::uint8_t> bytes;
    if (!readSound(path, bytes)) return nullptr;
    // Music is decoded as it plays, from these bytes, which stay as long as it does.
    std::vector<std::uint8_t>& kept = musicBytes_[path];
    kept = std::move(bytes);
    Mix_Music* m = Mix_LoadMUS_RW(SDL_RWFromConstMem(kept.data(), int(kept.size())), 1);
    if (!m) {
        musicBytes_.erase(path);
        Log::write(LogLevel::Warning, "audio", "cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    music_[path] = m;
    return m;
}

bool SdlAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!open_) return isReadableFile(path);
    Mix_Music* m = music(path);
    if (!m) return false;
    return Mix_PlayMusic(m, loop ? -1 : 1) == 0;
}

void SdlAudioDevice::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioDevice::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

bool SdlAudioDevice::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    if (!open_) return isReadableFile(path);
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return false;  // every channel busy: this one is not heard
    Mix_Volume(channel, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = Uint8(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = Uint8(std::lround(255 * std::min(1.0f, 1.0f + p)));
    // Centre (255, 255) removes the panning effect a previous sound left on this channel.
    Mix_SetPanning(channel, left, right);
    return true;
}

}  // namespace engine::sdl
