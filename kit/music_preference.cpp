#include "kit/music_preference.h"

#include "engine/preferences.h"

namespace kit {

int musicPreference() { return engine::Preferences::instance().getInteger(kMusicPreferenceKey, kMusicUnset); }

void setMusicPreference(int value) { engine::Preferences::instance().setInteger(kMusicPreferenceKey, value); }

}  // namespace kit
