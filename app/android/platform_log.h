#pragma once
// The platform's own log: Android's system log on a device, the engine's log elsewhere.

namespace platformlog {

// Writes one debug-level line under `tag`.
void debug(const char* tag, const char* text);

}  // namespace platformlog
