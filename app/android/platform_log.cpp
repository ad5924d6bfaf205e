/*
 * Chooses one of two logs at compile time and hands the text on.
 */
#include "app/android/platform_log.h"

#ifdef __ANDROID__
#include <android/log.h>
#else
#include "engine/log.h"
#endif

namespace platformlog {

void debug(const char* tag, const char* text) {
#ifdef __ANDROID__
    // The fixed "%s" keeps percent signs in the text from being read as conversions.
    __android_log_print(ANDROID_LOG_DEBUG, tag, "%s", text);
#else
    ENGINE_LOG_DEBUG(tag, "%s", text);
#endif
}

}  // namespace platformlog
