#include "engine/sdl/sdl_font_search.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "engine/log.h"

namespace engine::sdl {

namespace {

bool isCjk(char32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe30 && cp <= 0xfe4f) ||
           (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x20000 && cp <= 0x2fa1f);
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

}  // namespace

FontSearch::FontSearch() {
    ready_ = FcInit();
    if (!ready_) Log::write(LogLevel::Error, "font", "cannot read the fontconfig configuration");
}

bool FontSearch::find(const std::u32string& points, const std::u32string& beyondAscii, const std::string& family,
                      std::string& file, int& index) {
    if (!ready_) return false;
    // Coverage outranks the family in fontconfig's ordering, so a font that has every character
    // comes before a Latin-only one of the asked-for family; the language picks Chinese glyph forms,
    // and is given for other text too, so the font never depends on the process's locale.
    std::unique_ptr<FcCharSet, CharSetDeleter> needed(FcCharSetCreate());
    for (char32_t cp : points)
        if (cp >= 0x20) FcCharSetAddChar(needed.get(), FcChar32(cp));
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    const bool chinese = std::any_of(beyondAscii.begin(), beyondAscii.end(), isCjk);
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(chinese ? "zh-cn" : "en"));
    if (!beyondAscii.empty()) FcPatternAddCharSet(pattern.get(), FC_CHARSET, needed.get());
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) return false;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* path = nullptr;
        FcCharSet* has = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) continue;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch) continue;
        if (!FcCharSetIsSubset(needed.get(), has)) continue;
        int face = 0;
        // A collection (.ttc) holds several faces; the index picks one (the first by default).
        if (FcPatternGetInteger(font, FC_INDEX, 0, &face) != FcResultMatch) face = 0;
        file = reinterpret_cast<const char*>(path);
        index = face & 0xffff;  // the high bits name a variation instance, which SDL_ttf cannot open
        return true;
    }
    return false;
}

}  // namespace engine::sdl
