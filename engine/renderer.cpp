#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace engine {

Renderer::Renderer(GraphicsDevice& device) : device_(device) {}

Renderer::~Renderer() {
    if (whiteTexture_ && generation_ == platformGeneration() && platform().graphics == &device_)
        device_.destroyTexture(whiteTexture_);
}

void Renderer::beginTarget(TextureHandle target, int pixelW, int pixelH, float designW, float designH) {
    flush();
    targets_.push_back({target, pixelW, pixelH, designW, designH});
    device_.setTarget(target);
}

void Renderer::endTarget() {
    flush();
    if (!targets_.empty()) targets_.pop_back();
    // Between frames the screen is the device's target again.
    device_.setTarget(targets_.empty() ? 0 : targets_.back().target);
}

void Renderer::drawQuad(Texture* texture, const Rect& rect, float u0, float v0, float u1, float v1,
                        const Affine& toWorld, Color3B tint, std::uint8_t opacity) {
    if (!texture || opacity == 0) return;
    // A picture that let its pixels go is made again the moment it is drawn.
    if (texture->pixelsGone() && !TextureCache::instance().restore(texture)) return;
    if (!texture->handle()) return;
    // An opaque picture shown fully opaque needs no blending, which is several times cheaper.
    const BlendMode blend = texture->isOpaque() && opacity == 255 ? BlendMode::None : BlendMode::Alpha;
    queue(texture->handle(), blend, rect, u0, v0, u1, v1, toWorld, Color4B{tint.r, tint.g, tint.b, opacity}, texture);
}

void Renderer::drawSolid(const Rect& rect, const Affine& toWorld, Color4B colour) {
    if (colour.a == 0) return;
    const TextureHandle white = whiteTexture();
    if (!white) return;
    queue(white, colour.a == 255 ? BlendMode::None : BlendMode::Alpha, rect, 0, 0, 1, 1, toWorld, colour);
}

namespace {

// Whether the whole of `texture`, drawn over `rect` by `toWorld` onto a target of sx x sy pixels a
// point other than one, covers as many pixels as the texture has, give or take the rounding of
// its size (a picture made at the screen's scale, shown at the scale it was made for).
bool fitsTexture(const Texture* texture, const Rect& rect, float u0, float v0, float u1, float v1,
                 const Affine& toWorld, double sx, double sy) {
    if (!texture || (sx == 1 && sy == 1) || toWorld.b != 0 || toWorld.c != 0 || !(toWorld.a > 0) ||
        !(toWorld.d > 0) || u0 != 0 || v0 != 0 || u1 != 1 || v1 != 1)
        return false;
    const double across = double(toWorld.a) * rect.size.width * sx, up = double(toWorld.d) * rect.size.height * sy;
    return std::fabs(across - texture->pixelWidth()) < 1 && std::fabs(up - texture->pixelHeight()) < 1;
}

}  // namespace

void Renderer::queue(TextureHandle texture, BlendMode blend, const Rect& rect, float u0, float v0, float u1,
                     float v1, const Affine& toWorld, Color4B colour, const Texture* picture) {
    if (targets_.empty()) return;
    const TargetState& target = targets_.back();
    if (target.dw <= 0 || target.dh <= 0) return;
    if (!queued_.empty() && (texture != queuedTexture_ || blend != queuedBlend_)) flush();
    queuedTexture_ = texture;
    queuedBlend_ = blend;
    // Design space is y-up from the bottom-left; target pixels are y-down from the top-left.
    // x and y scale independently (the stretch policy).
    const double sx = double(target.pw) / target.dw, sy = double(target.ph) / target.dh;
    auto corner = [&](float x, float y, float u, float v) {
        const Vec2 w = toWorld.apply({x, y});
        return Vertex{float(w.x * sx), float(target.ph - w.y * sy), u, v, colour.r, colour.g, colour.b, colour.a};
    };
    // The rectangle's bottom edge shows the image's bottom row (v1), its top edge the top row (v0).
    Quad quad;
    quad.bl = corner(rect.minX(), rect.minY(), u0, v1);
    quad.br = corner(rect.maxX(), rect.minY(), u1, v1);
    quad.tr = corner(rect.maxX(), rect.maxY(), u1, v0);
    quad.tl = corner(rect.minX(), rect.maxY(), u0, v0);
    if (fitsTexture(picture, rect, u0, v0, u1, v1, toWorld, sx, sy)) {
        // A picture made at the size it is shown at lands on whole pixels at exactly its own
        // size: a 1:1 copy, which also cuts exactly where a frame is redrawn only in part.
        const float left = std::floor(quad.tl.x + 0.5f), top = std::floor(quad.tl.y + 0.5f);
        const float right = left + float(picture->pixelWidth()), bottom = top + float(picture->pixelHeight());
        quad.tl.x = quad.bl.x = left;
        quad.tr.x = quad.br.x = right;
        quad.tl.y = quad.tr.y = top;
        quad.bl.y = quad.br.y = bottom;
        quad.upright = true;
    } else if (toWorld.b == 0 && toWorld.c == 0) {
        // Without a turn or a shear the corners stay exactly on their rows and columns (a stroke's
        // stamps, nearly every sprite): only the area is left to look at.
        const float width = std::fabs(quad.tr.x - quad.tl.x), height = std::fabs(quad.bl.y - quad.tl.y);
        quad.upright = width > Quad::kSameCorner && height > Quad::kSameCorner && std::isfinite(width + height);
    } else {
        quad.upright = upright(quad);
    }
    queued_.push_back(quad);
}

bool Renderer::upright(const Quad& quad) {
    constexpr float kSameCorner = Quad::kSameCorner;
    const float minX = std::min({quad.tl.x, quad.tr.x, quad.bl.x, quad.br.x});
    const float maxX = std::max({quad.tl.x, quad.tr.x, quad.bl.x, quad.br.x});
    const float minY = std::min({quad.tl.y, quad.tr.y, quad.bl.y, quad.br.y});
    const float maxY = std::max({quad.tl.y, quad.tr.y, quad.bl.y, quad.br.y});
    if (!(maxX - minX > kSameCorner && maxY - minY > kSameCorner)) return false;  // no area, or not finite
    auto side = [&](float at, float min, float max) {
        if (std::fabs(at - min) <= kSameCorner) return 0;
        if (std::fabs(at - max) <= kSameCorner) return 1;
        return -1;
    };
    const int left = side(quad.tl.x, minX, maxX), right = side(quad.tr.x, minX, maxX);
    const int top = side(quad.tl.y, minY, maxY), bottom = side(quad.bl.y, minY, maxY);
    // The texture's columns run along the target's (a quarter turn would swap them).
    return left >= 0 && right >= 0 && left != right && side(quad.bl.x, minX, maxX) == left &&
           side(quad.br.x, minX, maxX) == right && top >= 0 && bottom >= 0 && top != bottom &&
           side(quad.tr.y, minY, maxY) == top && side(quad.br.y, minY, maxY) == bottom;
}

void Renderer::flush() {
    if (queued_.empty()) return;
    device_.drawQuads(queuedTexture_, queued_.data(), int(queued_.size()), queuedBlend_);
    ++submissions_;
    queued_.clear();
}

TextureHandle Renderer::whiteTexture() {
    if (!whiteTexture_) {
        // A small uniform image, so that any sampling of it is white.
        Image white;
        white.width = white.height = 4;
        white.pixels.assign(4 * 4 * 4, 255);
        white.opaque = true;
        whiteTexture_ = device_.createTexture(white);
        generation_ = platformGeneration();
    }
    return whiteTexture_;
}

}  // namespace engine
