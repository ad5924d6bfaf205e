/*
 * Replays a recorded list of calls with plain SDL on a software renderer that draws into a surface
 * of its own. prepare comes first: it turns the pictures the calls name into textures here, keyed
 * by the engine's handles, and refreshes targets that have changed. draw then walks the calls in
 * order, switching targets, clearing and copying quads, and skips draws whose picture was never
 * prepared. After it, readPixels and differenceFrom look at the finished surface, the latter to
 * check it against the engine's screen.
 */
#include "bench/raw_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {
// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundToPixel(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

RawFrame::RawFrame(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        std::fprintf(stderr, "bench: no raw software renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
}

RawFrame::~RawFrame() {
    // Textures go before the renderer that owns them, and the surface last, because the renderer
    // draws into it.
    for (auto& [id, u] : uploaded_) SDL_DestroyTexture(u.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void RawFrame::prepare(PictureRecorder& device, const std::vector<PictureRecorder::Call>& calls) {
    using Kind = PictureRecorder::Call::Kind;
    for (const auto& c : calls) {
        if (c.kind == Kind::Clear) continue;
        // A Target call names the picture drawn into, a Draw call the one drawn from; both need a
        // texture here. Handle 0 is the screen and needs none.
        const engine::TextureHandle picture = c.kind == Kind::Target ? c.target : c.texture;
        if (picture == 0) continue;
        const PictureRecorder::Picture* p = device.picture(picture);
        if (!p) continue;
        Uploaded& u = uploaded_[picture];
        // An upload is copied over once, when it has no texture yet. A target is copied again
        // whenever its version has moved on, into the same texture.
        const bool changed = p->target ? device.refreshTarget(picture, u.seenVersion) : !u.texture;
        if (!changed && u.texture) continue;
        if (!u.texture) {
            u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          p->target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                          p->width, p->height);
            if (!u.texture) {
                std::fprintf(stderr, "bench: raw texture %dx%d: %s\n", p->width, p->height, SDL_GetError());
                std::exit(1);
            }
            // Filtered as the engine filters its pictures, so both sides draw the same picture.
            SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
            u.width = p->width;
            u.height = p->height;
        }
        p = device.picture(picture);
        std::vector<std::uint8_t> argb(p->rgba.size());
        // RGBA32 is a byte order while ARGB8888 is a packed 32-bit value, so the channels have to
        // be reordered before the update.
        SDL_ConvertPixels(p->width, p->height, SDL_PIXELFORMAT_RGBA32, p->rgba.data(), p->width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), p->width * 4);
        SDL_UpdateTexture(u.texture, nullptr, argb.data(), p->width * 4);
        u.opaque = p->opaque;
    }
}

void RawFrame::drawQuad(const Uploaded& picture, const engine::Quad& quad) {
    const engine::Vertex &tl = quad.tl, &tr = quad.tr, &bl = quad.bl;
    // With nothing to see through, blending is switched off and the copy simply overwrites. The
    // top left vertex speaks for the whole quad here, its tint as well as its alpha.
    const bool opaque = picture.opaque && tl.a == 255;
    SDL_SetTextureBlendMode(picture.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(picture.texture, tl.r, tl.g, tl.b);
    SDL_SetTextureAlphaMod(picture.texture, tl.a);

    float u0 = tl.u, u1 = tr.u, t0 = tl.v, t1 = bl.v;
    int flip = SDL_FLIP_NONE;
    // SDL takes no negative source sizes, so a mirrored range is put in order and the mirroring
    // kept as a flip.
    if (u0 > u1) { std::swap(u0, u1); flip |= SDL_FLIP_HORIZONTAL; }
    if (t0 > t1) { std::swap(t0, t1); flip |= SDL_FLIP_VERTICAL; }
    SDL_Rect src{roundToPixel(u0 * picture.width), roundToPixel(t0 * picture.height), 0, 0};
    // Both edges are rounded and the size is their difference, so neighbouring pieces of a picture
    // share an edge. With a width of 100, u from 0.25 to 0.75 gives x 25 and w 75 - 25 = 50.
    src.w = roundToPixel(u1 * picture.width) - src.x;
    src.h = roundToPixel(t1 * picture.height) - src.y;
    if (src.w <= 0 || src.h <= 0) return;

    ++copies_;
    if (quad.upright) {
        // Toggled rather than set: a quad mirrored both in its texture coordinates and on the
        // screen comes out unmirrored.
        if (tr.x < tl.x) flip ^= SDL_FLIP_HORIZONTAL;
        if (bl.y < tl.y) flip ^= SDL_FLIP_VERTICAL;
        SDL_Rect dst{roundToPixel(std::min(tl.x, tr.x)), roundToPixel(std::min(tl.y, bl.y)), 0, 0};
        dst.w = roundToPixel(std::max(tl.x, tr.x)) - dst.x;
        dst.h = roundToPixel(std::max(tl.y, bl.y)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0) return;
        if (flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, picture.texture, &src, &dst);
        else SDL_RenderCopyEx(renderer_, picture.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    // Turned: one quad of SDL_RenderGeometry, the cheaper of SDL's two ways to draw a turned
    // picture in software (SDL_RenderCopyEx rotates a whole copy of it first).
    SDL_Vertex six[6];
    // Two triangles, tl-tr-bl and bl-tr-br, sharing the diagonal from bl to tr.
    const engine::Vertex* corners[6] = {&quad.tl, &quad.tr, &quad.bl, &quad.bl, &quad.tr, &quad.br};
    for (int k = 0; k < 6; ++k) {
        const engine::Vertex& v = *corners[k];
        six[k].position = SDL_FPoint{v.x, v.y};
        six[k].color = SDL_Color{v.r, v.g, v.b, v.a};
        six[k].tex_coord = SDL_FPoint{v.u, v.v};
    }
    // The vertices carry the tint on this path, so the modulation set on the texture above goes
    // back to neutral.
    SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture.texture, 255);
    SDL_RenderGeometry(renderer_, picture.texture, six, 6, nullptr, 0);
}

void RawFrame::draw(const std::vector<PictureRecorder::Call>& calls) {
    using Kind = PictureRecorder::Call::Kind;
    copies_ = 0;
    for (const auto& c : calls) {
        switch (c.kind) {
            case Kind::Target: {
                auto it = uploaded_.find(c.target);
                // A target that prepare found no picture for falls back to the screen, as handle 0
                // does.
                SDL_SetRenderTarget(renderer_, c.target != 0 && it != uploaded_.end() ? it->second.texture : nullptr);
                break;
            }
            case Kind::Clear:
                SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderClear(renderer_);
                break;
            case Kind::Draw: {
                auto it = uploaded_.find(c.texture);
                if (it == uploaded_.end()) break;
                for (const engine::Quad& quad : c.quads) drawQuad(it->second, quad);
                break;
            }
        }
    }
    // The calls may end on a target; the next reader expects the screen to be the current one.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
}

bool RawFrame::readPixels(std::vector<std::uint8_t>& out) {
    // The caller sizes the buffer, which is never grown here: 1024x576 needs 2359296 bytes.
    if (out.size() < std::size_t(surface_->w) * surface_->h * 4) return false;
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), surface_->w * 4) == 0;
}

double RawFrame::differenceFrom(const engine::Image& screen) const {
    // Screens of different sizes cannot be compared pixel by pixel and count as wholly different.
    if (screen.width != surface_->w || screen.height != surface_->h) return 1;
    std::vector<std::uint8_t> rgba(std::size_t(surface_->w) * surface_->h * 4);
    SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA32, rgba.data(), surface_->w * 4);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(rgba[i + k]) - int(screen.pixels[i + k])));
        // A pixel counts once, by its worst colour channel; alpha is ignored. A channel off by 32
        // still passes, one off by 33 does not.
        if (worst > 32) ++differing;
    }
    // The share of differing pixels, from 0 to 1: 50 out of 200 give 0.25.
    return double(differing) / double(rgba.size() / 4);
}

}  // namespace bench
