#pragma once
// The raw baseline of a frame: what the engine drew, drawn again with plain SDL calls on a
// renderer of its own (software, on an ARGB8888 surface of the screen's size), one call per
// picture: upright pictures with SDL_RenderCopy, turned ones as one SDL_RenderGeometry quad,
// opaque pictures without blending, the rest blended. The pictures are the same ones (uploaded from
// the same pixels, filtered the same way), so the difference is the engine's own cost.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bench/picture_recorder.h"

namespace bench {

class RawFrame {
public:
    RawFrame(int width, int height);
    ~RawFrame();
    RawFrame(const RawFrame&) = delete;
    RawFrame& operator=(const RawFrame&) = delete;

    // Uploads every picture the calls use that is not uploaded yet (or a target that changed);
    // not part of what is timed.
    void prepare(PictureRecorder& device, const std::vector<PictureRecorder::Call>& calls);
    // Draws the calls and presents: the timed part.
    void draw(const std::vector<PictureRecorder::Call>& calls);
    // Reads this frame's screen back as RGBA (4 bytes a pixel, top-down) into `out`, sized already.
    bool readPixels(std::vector<std::uint8_t>& out);
    // The share of pixels (0 to 1) in which this frame's screen differs visibly from `screen`.
    double differenceFrom(const engine::Image& screen) const;
    // Copies drawn by the last draw().
    std::size_t copies() const { return copies_; }

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
        std::uint64_t seenVersion = 0;
    };
    void drawQuad(const Uploaded& picture, const engine::Quad& quad);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<engine::TextureHandle, Uploaded> uploaded_;
    std::size_t copies_ = 0;
};

}  // namespace bench
