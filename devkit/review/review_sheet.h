#pragma once
// A review sheet: pictures laid out on a plain light ground with short captions, for people to
// look at, written as one PNG. Nothing of it goes into the game.

#include <memory>
#include <string>

#include "engine/image.h"

namespace engine {
class FontRenderer;
}

namespace devkit {

class ReviewSheet {
public:
    // A sheet of width x height pixels, all ground.
    ReviewSheet(int width, int height);
    ~ReviewSheet();
    ReviewSheet(const ReviewSheet&) = delete;
    ReviewSheet& operator=(const ReviewSheet&) = delete;

    // Lays `picture` with its top-left corner at (x, y), rows counted from the top; what falls
    // outside the sheet is cut off, and transparent parts show the ground.
    void place(const engine::Image& picture, int x, int y);
    // Writes one line of text in dark ink with its top-left corner at (x, y), `size` pixels high;
    // false when no installed font shows it.
    bool caption(const std::string& text, int x, int y, float size);
    // Writes the sheet as an opaque PNG; false with `error` when it cannot.
    bool save(const std::string& path, std::string& error) const;

    const engine::Image& image() const { return canvas_; }

    // `picture` scaled by `factor` (its pixels averaged where it shrinks).
    static engine::Image scaled(const engine::Image& picture, double factor);

private:
    engine::Image canvas_;
    std::unique_ptr<engine::FontRenderer> fonts_;
};

}  // namespace devkit
