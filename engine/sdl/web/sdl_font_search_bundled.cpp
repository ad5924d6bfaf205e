// The font search of a build that brings its fonts along instead of asking the system: the font
// files in the assets' "fonts" folder, tried in name order, the first that has every character
// winning. The family asked for plays no part: the page carries one font for what the game shows.

#include <SDL_ttf.h>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/sdl/sdl_font_search.h"

namespace engine::sdl {

namespace {

bool isFontFile(const std::string& name) {
    auto endsWith = [&](const char* tail) {
        const std::string t(tail);
        return name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

std::vector<std::string> bundledFonts() {
    const std::string dir = FileUtils::instance().getAssetPath() + "fonts/";
    std::vector<std::string> files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d))
            if (isFontFile(entry->d_name)) files.push_back(dir + entry->d_name);
        ::closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

FontSearch::FontSearch() { ready_ = true; }

bool FontSearch::find(const std::u32string& points, const std::u32string&, const std::string&, std::string& file,
                      int& index) {
    const std::vector<std::string> files = bundledFonts();
    if (files.empty()) Log::write(LogLevel::Error, "font", "no font files in the assets' fonts folder");
    for (const std::string& candidate : files) {
        // The size does not matter for the question asked; the face is always the first.
        TTF_Font* font = TTF_OpenFontIndex(candidate.c_str(), 16, 0);
        if (!font) continue;
        const bool covers = std::all_of(points.begin(), points.end(), [font](char32_t cp) {
            return cp < 0x20 || TTF_GlyphIsProvided32(font, Uint32(cp)) != 0;
        });
        TTF_CloseFont(font);
        if (covers) {
            file = candidate;
            index = 0;
            return true;
        }
    }
    return false;
}

}  // namespace engine::sdl
