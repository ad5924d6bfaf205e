#pragma once
// The language of the words on screen on a desktop: from the locale, or as --lang names it.

#include <string>

namespace desktop {

class GameLanguage {
public:
    // The language the locale asks for, looked up as POSIX does for messages: the first of
    // LC_ALL, LC_MESSAGES and LANG that is set and not empty. "zh" for a Chinese locale and for
    // none at all (unset, C or POSIX, as in the tests), "en" for every other. Null means unset.
    static std::string fromLocale(const char* lcAll, const char* lcMessages, const char* lang);
    // The same, from this process's environment.
    static std::string fromEnvironment();

    // The window's title in that language: the game's name.
    static std::string windowTitle(const std::string& language);
};

}  // namespace desktop
