/*
 * Traces each request first, then passes it to the platform's audio device unless there is none or
 * the player is muted. A play request turns the asset name into a full path for the device. The
 * disk is looked at only after the device refuses, to tell a missing file from one it cannot play.
 */
#include "engine/audio_player.h"

#include <sys/stat.h>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/trace.h"

namespace engine {

void AudioPlayer::reportIfMissing(const std::string& file, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return;  // there, just not playable
    // insert().second is true only for a name not yet in the set, which holds the warning to one
    // for each name while this player lives.
    if (reported_.insert(file).second) Log::write(LogLevel::Warning, "engine", "missing sound: %s", file.c_str());
}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::instance().emit("music", {{"op", std::string("play")}, {"file", file}, {"loop", loop}});
    AudioDevice* device = platform().audio;
    if (!device || muted_) return;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (!device->playMusic(path, loop)) reportIfMissing(file, path);
}

void AudioPlayer::pauseBackgroundMusic() {
    Trace::instance().emit("music", {{"op", std::string("pause")}});
    if (AudioDevice* device = platform().audio; device && !muted_) device->pauseMusic();
}

void AudioPlayer::resumeBackgroundMusic() {
    Trace::instance().emit("music", {{"op", std::string("resume")}});
    if (AudioDevice* device = platform().audio; device && !muted_) device->resumeMusic();
}

void AudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Trace::instance().emit("effect", {{"file", file}, {"loop", loop}});
    AudioDevice* device = platform().audio;
    if (!device || muted_) return;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (!device->playEffect(path, loop, pitch, pan, gain)) reportIfMissing(file, path);
}

}  // namespace engine
