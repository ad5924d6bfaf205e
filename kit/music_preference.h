#pragma once
// The music preference: the integer "isp" in the preference store. The title's speaker button
// writes it; the title applies it on every visit, and the app reads it when it comes back to the
// foreground.

namespace kit {

inline constexpr const char* kMusicPreferenceKey = "isp";
// Never set (the title then stores kMusicOn), music on, music off. Any other value is none the
// game writes: it reads back as it is, and nothing acts on it.
inline constexpr int kMusicUnset = 0;
inline constexpr int kMusicOn = 1;
inline constexpr int kMusicOff = 2;

// The value stored; kMusicUnset when there is none.
int musicPreference();
// Stores it at once, so that it holds on the next visit and the next run.
void setMusicPreference(int value);

}  // namespace kit
