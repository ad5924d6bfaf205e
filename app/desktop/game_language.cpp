/*
 * Chooses between "zh" and "en" from the locale variables, and a window title to match.
 */
#include "app/desktop/game_language.h"

#include <cstdlib>
#include <string_view>

namespace desktop {

// The first value that is neither null nor empty wins, so LC_ALL overrides LANG. "C.UTF-8" gives
// "zh"; "en_GB.UTF-8" and "fr" both give "en".
std::string GameLanguage::fromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* chosen = nullptr;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    if (!chosen) return "zh";
    // "zh_CN.UTF-8@variant": the language is what stands before the territory, codeset and modifier.
    const std::string_view name(chosen);
    // Without a separator find_first_of returns npos, and substr then takes the whole name.
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    if (language == "zh" || language == "C" || language == "POSIX") return "zh";
    return "en";
}

std::string GameLanguage::fromEnvironment() {
    return fromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string GameLanguage::windowTitle(const std::string& language) {
    return language == "en" ? "Crayonbox" : "蜡笔盒";
}

}  // namespace desktop
