#pragma once
// Turns the scene graph's draw calls into textured quads for the graphics device, mapping
// design-space points (origin bottom-left) onto the current target's pixels, and tells the
// device which quads are upright (a plain copy can draw them).

#include <vector>

#include "engine/geometry.h"
#include "engine/platform.h"

namespace engine {

class Texture;

class Renderer {
public:
    explicit Renderer(GraphicsDevice& device);
    // Frees the renderer's own white texture (when its device is still the installed one).
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts drawing onto a target of pixelW x pixelH pixels showing a design area of
    // designW x designH points (the screen, or a render texture).
    void beginTarget(TextureHandle target, int pixelW, int pixelH, float designW, float designH);
    // Flushes what is queued and returns to the previous target.
    void endTarget();

    // Queues one quad: the texture rectangle (u0..u1, v0..v1) drawn over the node-space
    // rectangle `rect`, transformed by `toWorld`, multiplied by colour (tint) and opacity.
    void drawQuad(Texture* texture, const Rect& rect, float u0, float v0, float u1, float v1,
                  const Affine& toWorld, Color3B tint, std::uint8_t opacity);
    // Queues a solid rectangle.
    void drawSolid(const Rect& rect, const Affine& toWorld, Color4B colour);

    // Submits queued quads: consecutive quads of one texture and blend mode go in one call.
    void flush();
    // Draw calls submitted since the last reset (benchmarks and batching tests).
    std::size_t submissions() const { return submissions_; }
    void resetSubmissions() { submissions_ = 0; }

    GraphicsDevice& device() { return device_; }
    // True while a target is begun (drawing goes somewhere).
    bool hasTarget() const { return !targets_.empty(); }

private:
    // `picture`, when given, is the texture behind the handle (its pixel size).
    void queue(TextureHandle texture, BlendMode blend, const Rect& rect, float u0, float v0, float u1, float v1,
               const Affine& toWorld, Color4B colour, const Texture* picture = nullptr);
    TextureHandle whiteTexture();
    // Whether the quad's corners make an upright rectangle on the target (see Quad::upright).
    static bool upright(const Quad& quad);

    GraphicsDevice& device_;
    std::size_t submissions_ = 0;
    struct TargetState { TextureHandle target; int pw, ph; float dw, dh; };
    std::vector<TargetState> targets_;
    std::vector<Quad> queued_;
    TextureHandle queuedTexture_ = 0;
    BlendMode queuedBlend_ = BlendMode::Alpha;
    TextureHandle whiteTexture_ = 0;
    std::uint64_t generation_ = 0;  // platformGeneration() when the white texture was made
};

}  // namespace engine
