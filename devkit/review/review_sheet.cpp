#include "devkit/review/review_sheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/image_resampler.h"
#include "engine/sdl/sdl_font_renderer.h"

namespace devkit {

namespace {

// The sheet's ground and its ink: a warm paper white and the art's own outline colour.
constexpr std::uint8_t kGround[3] = {0xfb, 0xf7, 0xee};
constexpr std::uint8_t kInk[3] = {0x3b, 0x2b, 0x3d};
// Any family: the font search takes the installed font nearest to it that covers the text.
constexpr const char* kCaptionFont = "DejaVu Sans";

// `top` laid over `under` with `alpha` (0 to 255).
std::uint8_t over(std::uint8_t top, std::uint8_t under, int alpha) {
    return std::uint8_t((top * alpha + under * (255 - alpha) + 127) / 255);
}

}  // namespace

ReviewSheet::ReviewSheet(int width, int height) : fonts_(std::make_unique<engine::sdl::SdlFontRenderer>()) {
    canvas_.width = width;
    canvas_.height = height;
    canvas_.opaque = true;
    canvas_.pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < canvas_.pixels.size(); i += 4) {
        std::copy(kGround, kGround + 3, canvas_.pixels.begin() + std::ptrdiff_t(i));
        canvas_.pixels[i + 3] = 255;
    }
}

ReviewSheet::~ReviewSheet() = default;

void ReviewSheet::place(const engine::Image& picture, int x, int y) {
    for (int row = std::max(0, -y); row < picture.height && y + row < canvas_.height; ++row) {
        for (int col = std::max(0, -x); col < picture.width && x + col < canvas_.width; ++col) {
            const std::uint8_t* from = picture.at(col, row);
            std::uint8_t* to = canvas_.at(x + col, y + row);
            for (int c = 0; c < 3; ++c) to[c] = over(from[c], to[c], from[3]);
        }
    }
}

bool ReviewSheet::caption(const std::string& text, int x, int y, float size) {
    engine::Image letters;
    if (!fonts_->render(text, kCaptionFont, size, letters) || letters.empty()) return false;
    // The renderer draws white letters: they become ink, keeping their coverage.
    for (std::size_t i = 0; i < letters.pixels.size(); i += 4)
        std::copy(kInk, kInk + 3, letters.pixels.begin() + std::ptrdiff_t(i));
    place(letters, x, y);
    return true;
}

bool ReviewSheet::save(const std::string& path, std::string& error) const {
    // Written as RGB, without the alpha channel an opaque sheet has no use for: a quarter smaller.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgb(
        SDL_CreateRGBSurfaceWithFormat(0, canvas_.width, canvas_.height, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
    if (!rgb) {
        error = std::string("cannot make the sheet's picture: ") + SDL_GetError();
        return false;
    }
    for (int y = 0; y < canvas_.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(rgb->pixels) + std::ptrdiff_t(y) * rgb->pitch;
        for (int x = 0; x < canvas_.width; ++x) std::copy(canvas_.at(x, y), canvas_.at(x, y) + 3, row + 3 * x);
    }
    if (IMG_SavePNG(rgb.get(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

engine::Image ReviewSheet::scaled(const engine::Image& picture, double factor) {
    const int width = std::max(1, int(std::lround(picture.width * factor)));
    const int height = std::max(1, int(std::lround(picture.height * factor)));
    if (width == picture.width && height == picture.height) return picture;
    return engine::ImageResampler::resampled(picture, width, height);
}

}  // namespace devkit
