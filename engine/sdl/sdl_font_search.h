#pragma once
// Which font file shows a text: on a desktop the installed font that fontconfig finds nearest to
// the family asked for (sdl_font_search.cpp); in a browser the fonts the page brings with it
// (web/sdl_font_search_bundled.cpp). The build compiles one of the two.

#include <string>

namespace engine::sdl {

class FontSearch {
public:
    FontSearch();
    FontSearch(const FontSearch&) = delete;
    FontSearch& operator=(const FontSearch&) = delete;

    // False when the search cannot work at all (the reason is in the log).
    bool ready() const { return ready_; }
    // The file and face index of a scalable font that has every character of `points` (control
    // characters aside); `beyondAscii` is the sorted set of its characters from U+0080 up.
    bool find(const std::u32string& points, const std::u32string& beyondAscii, const std::string& family,
              std::string& file, int& index);

private:
    bool ready_ = false;
};

}  // namespace engine::sdl
