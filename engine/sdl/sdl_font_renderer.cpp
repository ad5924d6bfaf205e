/*
 * Turns one line of text into an RGBA image. `render()` asks `findFont()` for a file and face
 * covering the text, gets an open font from `open()`, and copies SDL_ttf's surface into the image.
 * Font matches and open fonts are both cached for the renderer's lifetime, so repeated text of the
 * same family and size skips the search and the file opening. When start-up fails, `ready_` stays
 * false and `render()` returns false.
 */
#include "engine/sdl/sdl_font_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace engine::sdl {

namespace {

// The text's code points; a broken UTF-8 sequence counts as one replacement character.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        // Number of continuation bytes announced by the lead byte: 0xE4 >> 4 is 0xe, so 2 follow.
        // A stray continuation byte such as 0x80 matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        if (extra < 0 || end - p <= extra) {
            out.push_back(0xfffd);
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload bits, 0x0f for two continuation bytes. E4 B8 AD
        // goes 0x4, 0x138, 0x4E2D.
        char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (p[k] & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Only the lead byte is skipped, so a valid character right behind it is still
            // decoded; leftover continuation bytes each add a replacement of their own.
            ++p;
            continue;
        }
        out.push_back(cp);
        p += extra + 1;
    }
    return out;
}

}  // namespace

SdlFontRenderer::SdlFontRenderer() {
    // SDL_ttf counts its users: every renderer starts and stops it once.
    ready_ = TTF_Init() == 0;
    if (!ready_) Log::write(LogLevel::Error, "font", "cannot start the font renderer: %s", TTF_GetError());
    // `search_` is a member, so it is already constructed here. TTF is stopped at once because the
    // destructor does so only when `ready_` is true.
    if (ready_ && !search_.ready()) {
        TTF_Quit();
        ready_ = false;
    }
}

SdlFontRenderer::~SdlFontRenderer() {
    // Fonts have to be closed while SDL_ttf is still running.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

bool SdlFontRenderer::findFont(const std::string& text, const std::string& family, std::string& file, int& index) {
    if (!ready_) return false;
    std::u32string points = decodeUtf8(text);
    std::u32string beyondAscii;
    for (char32_t cp : points)
        if (cp >= 0x80) beyondAscii.push_back(cp);
    // Sorted and without duplicates, texts using the same characters in another order or number
    // share one cache entry; purely ASCII texts share one per family.
    std::sort(beyondAscii.begin(), beyondAscii.end());
    beyondAscii.erase(std::unique(beyondAscii.begin(), beyondAscii.end()), beyondAscii.end());
    auto key = std::make_pair(family, beyondAscii);
    if (auto it = matches_.find(key); it != matches_.end()) {
        file = it->second.first;
        index = it->second.second;
        return true;
    }

    // A failed search is not cached, so the same text is searched for again next time.
    if (!search_.find(points, beyondAscii, family, file, index)) return false;
    matches_[key] = {file, index};
    return true;
}

TTF_Font* SdlFontRenderer::open(const std::string& file, int index, int pixelSize) {
    // SDL_ttf opens a font at a given size, so each pixel size needs its own entry.
    auto key = std::make_tuple(file, index, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, index);
    if (!font) {
        Log::write(LogLevel::Error, "font", "cannot open font %s: %s", file.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

bool SdlFontRenderer::render(const std::string& text, const std::string& family, float size, Image& out) {
    out = Image{};
    std::string file;
    int index = 0;
    if (!findFont(text, family, file, index)) return false;
    // Rounded to whole pixels and at least 1: 17.5 becomes 18, and 0.3 becomes 1 instead of 0.
    int pixelSize = std::max(1, int(std::lround(size)));
    TTF_Font* font = open(file, index, pixelSize);
    if (!font) return false;
    // One line: whatever follows a line break is not shown.
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    // An empty line still succeeds and reports the font's height, without any pixels, so a caller
    // can keep the line's space.
    if (line.empty()) {
        out.height = TTF_FontHeight(font);
        return true;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        Log::write(LogLevel::Error, "font", "cannot render text: %s", TTF_GetError());
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, the four-byte layout
    // copied below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row, because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out.opaque = false;
    return true;
}

}  // namespace engine::sdl
