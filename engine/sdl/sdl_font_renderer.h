#pragma once
// Text in white on transparent, with SDL_ttf, in the font that the font search finds for it: the
// installed font nearest to the family asked for among those that cover every character of the text.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/platform.h"
#include "engine/sdl/sdl_font_search.h"

namespace engine::sdl {

class SdlFontRenderer : public FontRenderer {
public:
    SdlFontRenderer();
    ~SdlFontRenderer() override;
    SdlFontRenderer(const SdlFontRenderer&) = delete;
    SdlFontRenderer& operator=(const SdlFontRenderer&) = delete;

    bool render(const std::string& text, const std::string& family, float size, Image& out) override;

    // The font file and face index chosen for the text (tests; also the log on failure).
    // False when the search finds none that covers it.
    bool findFont(const std::string& text, const std::string& family, std::string& file, int& index);

private:
    TTF_Font* open(const std::string& file, int index, int pixelSize);

    FontSearch search_;
    bool ready_ = false;
    // (family, the text's characters beyond ASCII) -> (file, face)
    std::map<std::pair<std::string, std::u32string>, std::pair<std::string, int>> matches_;
    // (file, face, pixel size) -> open font
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

}  // namespace engine::sdl
