#pragma once
// The narrow interfaces through which the engine reaches pixels, image files,
// fonts and sound. engine/sdl/ implements them; nothing above the engine sees them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/pixel_box.h"

namespace engine {

// Opaque id of a device texture; 0 is none (the screen, as a render target).
using TextureHandle = std::uint32_t;

// One corner of a textured triangle, in target pixels (origin top-left, y down).
struct Vertex {
    float x, y;
    float u, v;        // texture coordinates 0..1
    std::uint8_t r, g, b, a;  // colour multiply (tint and opacity)
};

// A textured rectangle as it lands on the target: two triangles, (tl, tr, bl) and (bl, tr, br).
struct Quad {
    Vertex tl, tr, bl, br;
    // Its edges lie along the target's rows and columns (mirrored perhaps, never turned), each
    // texture coordinate follows its corner's column or row, and the corners share one colour:
    // a plain copy of a rectangle of the texture shows it. The renderer sets it, from the
    // transform (or from the corners, when the transform turns); the device only reads it.
    bool upright = false;
    // Corners this close, in pixels, are on one row or column: a node turned by a whole turn is
    // left a little off by its sine, and is still upright.
    static constexpr float kSameCorner = 1e-3f;
};

enum class BlendMode { None, Alpha };

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    // Size of the screen in physical pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual TextureHandle createTexture(const Image& image) = 0;
    // Writes a picture's rows top-down, as straight-alpha RGBA bytes (r, g, b, a), `pitch` bytes apart.
    using PixelFill = std::function<void(std::uint8_t* rows, std::ptrdiff_t pitch)>;
    // A texture of width x height whose pixels `fill` writes straight into the device's own
    // memory, so that a large picture is never held twice on its way there; `opaque` as
    // Image::opaque. 0 when it cannot be made.
    virtual TextureHandle createTexture(int width, int height, bool opaque, const PixelFill& fill) {
        Image image;
        image.width = width;
        image.height = height;
        image.opaque = opaque;
        image.pixels.resize(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4);
        if (image.pixels.empty()) return 0;
        fill(image.pixels.data(), std::ptrdiff_t(width) * 4);
        return createTexture(image);
    }
    // A texture that can be drawn into, starting transparent black.
    virtual TextureHandle createTargetTexture(int width, int height) = 0;
    virtual void destroyTexture(TextureHandle texture) = 0;
    // 0 selects the screen.
    virtual void setTarget(TextureHandle target) = 0;
    virtual void clear(Color4B colour) = 0;
    // Textured quads with one blend mode, into the current target.
    virtual void drawQuads(TextureHandle texture, const Quad* quads, int count, BlendMode blend) = 0;
    // Reads the current target back, top-down, into `into`, reusing its buffer (a picture is read
    // back at every save); `into` is left empty when it cannot be read.
    virtual void readPixelsInto(Image& into) = 0;
    Image readPixels() {
        Image image;
        readPixelsInto(image);
        return image;
    }
    // Shows the screen target.
    virtual void present() = 0;

    // Lets go of what the device keeps between frames only to be quicker (buffers grown for the
    // largest picture painted so far); it grows them again when needed.
    virtual void releaseSpareMemory() {}

    // Partial redraws. A device whose screen keeps its pixels from one frame to the next, and
    // that can limit drawing to a box, lets the screen recorder draw a frame only where it
    // changed; any other device is drawn whole whenever something changes.
    virtual bool canClip() const { return false; }
    // Limits drawing on the current target to `box` (clear fills only the box); null lifts it.
    virtual void setClip(const PixelBox* box) { (void)box; }
    // Whether `quad` drawn under a clip shows, inside the clip, exactly the pixels it shows
    // without one: true for a 1:1 copy or a painted quad; a scaled copy may sample otherwise
    // near the clip's edge, so it is redrawn whole or not at all.
    virtual bool clipsExactly(TextureHandle texture, const Quad& quad) const {
        (void)texture, (void)quad;
        return false;
    }
    // Shows the screen where `boxes` say it changed since the last present; the rest stays as shown.
    virtual void presentChanged(const PixelBox* boxes, int count) {
        (void)boxes, (void)count;
        present();
    }
};

// Both loads may be called from several threads at once (the gallery decodes its pictures side by side).
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Decodes a PNG or JPEG file in full; false for a missing, truncated or undecodable file.
    virtual bool load(const std::string& path, Image& out) = 0;
    // Decodes at 1/denominator of the full width and height (each rounded up) when the file's
    // format offers that scale (JPEG: 1, 2, 4 and 8), else at the nearest larger scale it
    // offers (PNG: only in full); `usedDenominator` tells which. Fewer pixels cost less, but the
    // whole file is still read and checked: exactly the files that load() refuses are refused.
    virtual bool load(const std::string& path, Image& out, int denominator, int& usedDenominator) = 0;
    // Whether the file may load, from a look at its first bytes: false only for one that load()
    // surely refuses (missing, not an image of a format it reads); a true may still fail to decode.
    virtual bool mayLoad(const std::string& path) { return !path.empty(); }
    // Encodes RGB of the image as a JPEG (alpha dropped); false on failure.
    virtual bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out) = 0;
    // Encodes as PNG (screenshots); false on failure.
    virtual bool encodePng(const Image& image, std::vector<std::uint8_t>& out) = 0;
};

class FontRenderer {
public:
    virtual ~FontRenderer() = default;
    // Renders one line of UTF-8 text in white on transparent with the installed font nearest to
    // `family` that covers the text; false when no font can be found.
    virtual bool render(const std::string& text, const std::string& family, float size, Image& out) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Each returns false when the sound cannot be played (no device, missing file); the game plays on.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
};

// The backends the engine runs on; the shell installs them before the first scene is built.
struct Platform {
    GraphicsDevice* graphics = nullptr;
    ImageCodec* images = nullptr;
    FontRenderer* fonts = nullptr;
    AudioDevice* audio = nullptr;
};

// Installs the backends; textures made on earlier backends are then never handed to the new ones.
void installPlatform(const Platform& platform);
// The installed backends (members may be null: no graphics in pure-logic tests, no sound device).
const Platform& platform();
// Counts installPlatform calls, so that a texture knows whether its device is still the installed one.
std::uint64_t platformGeneration();

}  // namespace engine
