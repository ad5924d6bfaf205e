#include "engine/sdl/sdl_graphics_device.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/triangle_painter.h"

namespace engine::sdl {

namespace {

// Handles are unique across devices, so a handle that outlived its device (a platform recreated
// at another size) can never name a texture of the new one.
std::atomic<TextureHandle> nextHandle{1};

// Rectangles reaching this far from the target's corner are not handed to SDL as copies.
constexpr float kFarOff = 1 << 24;

int roundToPixel(float v) { return int(std::floor(v + 0.5f)); }

}  // namespace

SdlGraphicsDevice::SdlGraphicsDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    copiesAreCheaper_ = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlGraphicsDevice::~SdlGraphicsDevice() {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (ownScreen_) SDL_DestroyTexture(ownScreen_);
    for (auto& [handle, texture] : textures_) SDL_DestroyTexture(texture.texture);
}

void SdlGraphicsDevice::screenSize(int& w, int& h) const {
    w = h = 0;
    if (ownScreen_) {
        w = ownW_;
        h = ownH_;
        return;
    }
    if (target_ == 0) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return;
    }
    // While a texture is the target the output size is the texture's: ask for the screen's.
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_SetRenderTarget(renderer_, current);
}

int SdlGraphicsDevice::screenWidth() const {
    int w, h;
    screenSize(w, h);
    return w;
}

int SdlGraphicsDevice::screenHeight() const {
    int w, h;
    screenSize(w, h);
    return h;
}

TextureHandle SdlGraphicsDevice::add(SDL_Texture* texture, int width, int height, bool isTarget) {
    TextureHandle handle = nextHandle++;
    textures_[handle] = DeviceTexture{texture, width, height, isTarget};
    return handle;
}

const SdlGraphicsDevice::DeviceTexture* SdlGraphicsDevice::find(TextureHandle handle) const {
    auto it = textures_.find(handle);
    return it == textures_.end() ? nullptr : &it->second;
}

TextureHandle SdlGraphicsDevice::createTexture(const Image& image) {
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) return 0;
    const TextureHandle handle =
        createTexture(image.width, image.height, image.opaque, [&](std::uint8_t* rows, std::ptrdiff_t pitch) {
            for (int y = 0; y < image.height; ++y)
                std::memcpy(rows + std::ptrdiff_t(y) * pitch, image.at(0, y), std::size_t(image.width) * 4);
        });
    if (!handle) return 0;
    // A small picture of one colour (the renderer's white for solid rectangles) looks the same
    // however it is scaled, so it cuts exactly under a clip.
    constexpr int kUniformUpTo = 64 * 64;
    if (image.width * image.height <= kUniformUpTo) {
        const std::uint8_t* first = image.pixels.data();
        bool same = true;
        for (std::size_t i = 4; i < std::size_t(image.width) * image.height * 4 && same; i += 4)
            same = std::equal(first, first + 4, first + i);
        textures_[handle].uniform = same;
    }
    return handle;
}

TextureHandle SdlGraphicsDevice::createTexture(int width, int height, bool opaque, const PixelFill& fill) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        Log::write(LogLevel::Error, "graphics", "cannot create a %dx%d texture: %s", width, height, SDL_GetError());
        return 0;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        Log::write(LogLevel::Error, "graphics", "cannot fill a texture: %s", SDL_GetError());
        SDL_DestroyTexture(texture);
        return 0;
    }
    auto* rows = static_cast<std::uint8_t*>(pixels);
    fill(rows, pitch);
    // RGBA bytes to ARGB8888 words, in place (each pixel's four bytes become its word).
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rows + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < width; ++x, row += 4) {
            const std::uint32_t word = std::uint32_t(row[3]) << 24 | std::uint32_t(row[0]) << 16 |
                                       std::uint32_t(row[1]) << 8 | row[2];
            std::memcpy(row, &word, 4);
        }
    }
    SDL_UnlockTexture(texture);
    // An opaque image copied without blending costs a sixth of a blended copy.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return add(texture, width, height, false);
}

TextureHandle SdlGraphicsDevice::createTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        Log::write(LogLevel::Error, "graphics", "cannot create a %dx%d target: %s", width, height, SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    backTo(previous);
    return add(texture, width, height, true);
}

void SdlGraphicsDevice::destroyTexture(TextureHandle handle) {
    auto it = textures_.find(handle);
    if (it == textures_.end()) return;
    if (target_ == handle) setTarget(0);
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

void SdlGraphicsDevice::setTarget(TextureHandle handle) {
    const DeviceTexture* texture = handle ? find(handle) : nullptr;
    if (handle && !texture) handle = 0;
    SDL_SetRenderTarget(renderer_, texture ? texture->texture : screenTarget());
    target_ = handle;
}

void SdlGraphicsDevice::clear(Color4B c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (!clipped_) {
        SDL_RenderClear(renderer_);
        return;
    }
    // SDL's clear ignores the clip: the box alone is filled, replacing what was there.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &clip_);
}

void SdlGraphicsDevice::drawQuads(TextureHandle handle, const Quad* quads, int count, BlendMode blend) {
    const DeviceTexture* texture = find(handle);
    if (!texture || !quads || count <= 0) return;
    SDL_BlendMode mode = blend == BlendMode::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // Without blending, opacity would be ignored: an opaque picture fading out still has to fade.
    if (mode == SDL_BLENDMODE_NONE && std::any_of(quads, quads + count, [](const Quad& q) {
            return q.tl.a != 255 || q.tr.a != 255 || q.bl.a != 255 || q.br.a != 255;
        }))
        mode = SDL_BLENDMODE_BLEND;

    // A GPU draws a whole batch in one call faster than quad by quad.
    if (!copiesAreCheaper_) {
        drawAsGeometry(*texture, quads, count, mode);
        return;
    }
    // Many quads of one picture blended into an off-screen picture (a stroke's stamps on the
    // doodle's canvas) are painted as one: what is drawn there stays, and SDL's blitters round
    // down at every layer (its fast one takes two levels off white over white), which stamps over
    // stamps pile up into dark edges. The painter blends exactly, filters a stamp once for all
    // its places, and needs one read-back for the whole run instead of a copy call per stamp.
    // A single picture (a capture of the screen draws one per sprite) is copied by SDL, faster.
    if (mode == SDL_BLENDMODE_BLEND && target_ != 0 && count > 1) {
        paintQuads(*texture, quads, count, mode);
        return;
    }
    // Upright quads go as plain copies (the fast path of the software renderer); the rest, in
    // runs, are painted by our own triangle painter.
    int runStart = 0;
    for (int i = 0; i < count; ++i) {
        if (!quads[i].upright || !drawAsCopy(*texture, quads[i], mode)) continue;
        if (i > runStart) paintQuads(*texture, quads + runStart, i - runStart, mode);
        runStart = i + 1;
    }
    if (count > runStart) paintQuads(*texture, quads + runStart, count - runStart, mode);
}

bool SdlGraphicsDevice::copyOf(const DeviceTexture& texture, const Quad& upright, Copy& copy) {
    const UprightQuad quad = uprightRectOf(upright);
    const float minX = quad.minX, maxX = quad.maxX, minY = quad.minY, maxY = quad.maxY;
    // Far off the target: SDL's rectangles are ints; the painter clips it instead.
    if (!(std::fabs(minX) < kFarOff && std::fabs(maxX) < kFarOff && std::fabs(minY) < kFarOff &&
          std::fabs(maxY) < kFarOff))
        return false;
    float u[2] = {quad.u0, quad.u1}, t[2] = {quad.v0, quad.v1};

    copy.flip = SDL_FLIP_NONE;
    if (u[0] > u[1]) { std::swap(u[0], u[1]); copy.flip |= SDL_FLIP_HORIZONTAL; }
    if (t[0] > t[1]) { std::swap(t[0], t[1]); copy.flip |= SDL_FLIP_VERTICAL; }
    if (u[0] < -1e-4f || t[0] < -1e-4f || u[1] > 1 + 1e-4f || t[1] > 1 + 1e-4f) return false;
    copy.src = SDL_Rect{roundToPixel(u[0] * texture.width), roundToPixel(t[0] * texture.height), 0, 0};
    copy.src.w = roundToPixel(u[1] * texture.width) - copy.src.x;
    copy.src.h = roundToPixel(t[1] * texture.height) - copy.src.y;
    copy.dst = SDL_Rect{roundToPixel(minX), roundToPixel(minY), 0, 0};
    copy.dst.w = roundToPixel(maxX) - copy.dst.x;
    copy.dst.h = roundToPixel(maxY) - copy.dst.y;
    return true;
}

bool SdlGraphicsDevice::drawAsCopy(const DeviceTexture& texture, const Quad& upright, SDL_BlendMode blend) {
    Copy copy;
    if (!copyOf(texture, upright, copy)) return false;
    if (copy.coversNothing()) return true;

    // Set every time: SDL's own geometry route leaves the mods of its last quad on the texture.
    const Vertex& colour = upright.tl;
    SDL_SetTextureColorMod(texture.texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture.texture, colour.a);
    SDL_SetTextureBlendMode(texture.texture, blend);
    if (copy.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer_, texture.texture, &copy.src, &copy.dst);
    else
        SDL_RenderCopyEx(renderer_, texture.texture, &copy.src, &copy.dst, 0.0, nullptr, SDL_RendererFlip(copy.flip));
    ++copyCalls_;
    return true;
}

void SdlGraphicsDevice::setClip(const PixelBox* box) {
    clipped_ = box != nullptr;
    if (box) clip_ = SDL_Rect{box->x, box->y, box->width, box->height};
    SDL_RenderSetClipRect(renderer_, box ? &clip_ : nullptr);
}

bool SdlGraphicsDevice::clipsExactly(TextureHandle handle, const Quad& quad) const {
    if (!copiesAreCheaper_) return false;
    const DeviceTexture* texture = find(handle);
    if (!texture) return true;  // draws nothing
    // What is not copied is painted by our own painter, pixel by pixel whatever the clip.
    Copy copy;
    if (!quad.upright || !copyOf(*texture, quad, copy)) return true;
    if (texture->uniform) return true;
    // A copy at one texel a pixel cuts exactly; SDL's scaled and mirrored copies resample.
    return copy.coversNothing() ||
           (copy.flip == SDL_FLIP_NONE && copy.src.w == copy.dst.w && copy.src.h == copy.dst.h);
}

void SdlGraphicsDevice::drawAsGeometry(const DeviceTexture& texture, const Quad* quads, int count,
                                       SDL_BlendMode blend) {
    std::vector<SDL_Vertex>& out = geometry_;
    out.resize(static_cast<std::size_t>(count) * 6);
    auto put = [](SDL_Vertex& to, const Vertex& v) {
        to.position = SDL_FPoint{v.x, v.y};
        to.color = SDL_Color{v.r, v.g, v.b, v.a};
        to.tex_coord = SDL_FPoint{v.u, v.v};
    };
    for (int k = 0; k < count; ++k) {
        const Quad& q = quads[k];
        SDL_Vertex* six = &out[std::size_t(k) * 6];
        put(six[0], q.tl), put(six[1], q.tr), put(six[2], q.bl);
        put(six[3], q.bl), put(six[4], q.tr), put(six[5], q.br);
    }
    // The vertex colours carry tint and opacity; the texture's own mods must not multiply again.
    SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.texture, 255);
    SDL_SetTextureBlendMode(texture.texture, blend);
    SDL_RenderGeometry(renderer_, texture.texture, out.data(), int(out.size()), nullptr, 0);
    ++geometryCalls_;
}

void SdlGraphicsDevice::targetSize(int& w, int& h) const {
    if (const DeviceTexture* target = target_ ? find(target_) : nullptr) {
        w = target->width;
        h = target->height;
        return;
    }
    screenSize(w, h);
}

bool SdlGraphicsDevice::readSource(const DeviceTexture& texture, PixelSource& source) {
    if (!texture.isTarget) {
        // The software renderer hands out a streaming texture's own pixels when it is locked.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture.texture, nullptr, &pixels, &pitch) != 0) return false;
        source = PixelSource{static_cast<const std::uint32_t*>(pixels), pitch, texture.width, texture.height};
        return true;
    }
    // A render texture is read back, with the target put back after.
    sourceCopy_.resize(std::size_t(texture.width) * texture.height);
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture.texture);
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, sourceCopy_.data(),
                                           texture.width * 4) == 0;
    backTo(current);
    if (!read) return false;
    source = PixelSource{sourceCopy_.data(), texture.width * 4, texture.width, texture.height};
    return true;
}

void SdlGraphicsDevice::releaseSpareMemory() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchW_ = scratchH_ = 0;
    std::vector<std::uint32_t>().swap(sourceCopy_);
    std::vector<SDL_Vertex>().swap(geometry_);
}

SDL_Texture* SdlGraphicsDevice::scratch(int w, int h) {
    if (scratch_ && scratchW_ >= w && scratchH_ >= h) return scratch_;
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratchW_ = std::max(w, scratchW_);
    scratchH_ = std::max(h, scratchH_);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, scratchW_, scratchH_);
    if (!scratch_) {
        Log::write(LogLevel::Error, "graphics", "cannot create a %dx%d scratch texture: %s", scratchW_, scratchH_,
                   SDL_GetError());
        scratchW_ = scratchH_ = 0;
        return nullptr;
    }
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_NONE);
    return scratch_;
}

void SdlGraphicsDevice::paintQuads(const DeviceTexture& texture, const Quad* quads, int count, SDL_BlendMode blend) {
    int targetW = 0, targetH = 0;
    targetSize(targetW, targetH);
    SDL_Rect area{};
    if (!TrianglePainter::coveredRect(quads, count, targetW, targetH, area.x, area.y, area.w, area.h)) return;
    if (clipped_ && !SDL_IntersectRect(&area, &clip_, &area)) return;
    SDL_Texture* into = scratch(area.w, area.h);
    PixelSource source;
    if (!into || !readSource(texture, source)) {
        Log::write(LogLevel::Error, "graphics", "cannot paint triangles: %s", SDL_GetError());
        return;
    }
    // The pixels under the triangles are read into the scratch texture, painted over there and
    // copied back as they are: two plain copies of the covered rectangle besides the painting.
    const SDL_Rect inScratch{0, 0, area.w, area.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(into, &inScratch, &pixels, &pitch) == 0) {
        if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0) {
            const PixelRect rect{static_cast<std::uint32_t*>(pixels), pitch, area.x, area.y, area.w, area.h};
            // Blended pictures are filtered as SDL's linear copies filter them; an opaque one
            // turned (the fly-to-gallery copy) takes the nearest texel, at a fraction of the cost.
            const bool blended = blend != SDL_BLENDMODE_NONE;
            TrianglePainter(source, blended, blended, rect).paint(quads, count);
        }
        SDL_UnlockTexture(into);
        SDL_RenderCopy(renderer_, into, &inScratch, &area);
    }
    if (!texture.isTarget) SDL_UnlockTexture(texture.texture);
    ++geometryCalls_;
}

void SdlGraphicsDevice::readPixelsInto(Image& image) {
    image.width = image.height = 0;
    image.opaque = false;
    int w = 0, h = 0;
    if (const DeviceTexture* target = target_ ? find(target_) : nullptr) {
        w = target->width;
        h = target->height;
    } else {
        screenSize(w, h);
    }
    // Same size as last time: the buffer is written over as it is, with no new pages to touch.
    image.pixels.resize(w > 0 && h > 0 ? std::size_t(w) * h * 4 : 0);
    if (image.pixels.empty()) return;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
        Log::write(LogLevel::Error, "graphics", "cannot read pixels back: %s", SDL_GetError());
        image.pixels.clear();
        return;
    }
    image.width = w;
    image.height = h;
}

void SdlGraphicsDevice::present() {
    if (ownScreen_) {
        const PixelBox whole{0, 0, ownW_, ownH_};
        showOwnScreen(&whole, 1);
    } else {
        SDL_RenderPresent(renderer_);
    }
    ++framesPresented_;
}

void SdlGraphicsDevice::presentChanged(const PixelBox* boxes, int count) {
    if (ownScreen_ && boxes && count > 0) {
        showOwnScreen(boxes, count);
        ++framesPresented_;
        return;
    }
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (!copiesAreCheaper_ || !window || !boxes || count <= 0) {
        present();
        return;
    }
    // The software renderer draws straight into the window's surface, which keeps its pixels:
    // only the boxes that changed need to go to the display.
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Rect> rects;
    rects.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) rects.push_back(SDL_Rect{boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height});
    if (SDL_UpdateWindowSurfaceRects(window, rects.data(), count) != 0) SDL_RenderPresent(renderer_);
    ++framesPresented_;
}

}  // namespace engine::sdl

namespace engine::sdl {

bool SdlGraphicsDevice::useOwnScreen(int width, int height, ScreenPresenter& presenter) {
    if (width <= 0 || height <= 0) return false;
    if (ownScreen_ && width == ownW_ && height == ownH_) {
        presenter_ = &presenter;
        return true;
    }
    SDL_Texture* screen =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!screen) {
        Log::write(LogLevel::Error, "graphics", "cannot create a %dx%d screen: %s", width, height, SDL_GetError());
        return false;
    }
    // Black until the first frame is drawn, as a window is.
    SDL_SetRenderTarget(renderer_, screen);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (ownScreen_) SDL_DestroyTexture(ownScreen_);
    ownScreen_ = screen;
    ownW_ = width;
    ownH_ = height;
    presenter_ = &presenter;
    // A render texture being drawn into stays the target; the clip belonged to the old screen.
    const DeviceTexture* target = target_ ? find(target_) : nullptr;
    SDL_SetRenderTarget(renderer_, target ? target->texture : ownScreen_);
    if (!target) setClip(nullptr);
    return true;
}

void SdlGraphicsDevice::showOwnScreen(const PixelBox* boxes, int count) {
    // Read back from the screen, whatever is being drawn into now.
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    if (current != ownScreen_) SDL_SetRenderTarget(renderer_, ownScreen_);
    // A band at most this many pixels large at a time: a whole screen needs no buffer of its size.
    constexpr std::int64_t kBandPixels = 1 << 18;
    const PixelBox screen{0, 0, ownW_, ownH_};
    for (int i = 0; i < count; ++i) {
        const PixelBox box = boxes[i].intersected(screen);
        if (box.empty()) continue;
        const int rows = int(std::clamp<std::int64_t>(kBandPixels / box.width, 1, box.height));
        shown_.resize(std::size_t(box.width) * std::size_t(rows));
        for (int y = box.y; y < box.bottom(); y += rows) {
            const PixelBox band{box.x, y, box.width, std::min(rows, box.bottom() - y)};
            const SDL_Rect rect{band.x, band.y, band.width, band.height};
            if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, shown_.data(), band.width * 4) != 0) {
                Log::write(LogLevel::Error, "graphics", "cannot read the screen back: %s", SDL_GetError());
                break;
            }
            // ARGB words to R, G, B, A bytes, opaque: blending onto the screen leaves its alpha a
            // little under 255, which a canvas would show as a see-through picture.
            const std::size_t n = std::size_t(band.width) * std::size_t(band.height);
            std::uint32_t* word = shown_.data();
            for (std::size_t p = 0; p < n; ++p) {
                const std::uint32_t argb = word[p];
                if constexpr (std::endian::native == std::endian::little) {
                    // Those bytes are the word 0xAABBGGRR here (WebAssembly is little-endian): red
                    // and blue change places, a few operations on the word.
                    word[p] = 0xff000000u | (argb & 0x0000ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
                } else {
                    const std::uint8_t rgba[4] = {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8),
                                                  std::uint8_t(argb), 255};
                    std::memcpy(&word[p], rgba, 4);
                }
            }
            presenter_->show(band, reinterpret_cast<const std::uint8_t*>(shown_.data()));
        }
    }
    if (current != ownScreen_) backTo(current);
}

void SdlGraphicsDevice::backTo(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
    // SDL keeps the clip of its own output across a change of target, not that of a texture.
    if (target && target == ownScreen_ && clipped_ && target_ == 0) SDL_RenderSetClipRect(renderer_, &clip_);
}

}  // namespace engine::sdl
