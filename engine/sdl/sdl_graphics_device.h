#pragma once
// The engine's graphics device on an SDL renderer: the software renderer on a surface (headless)
// or the renderer of a window. Textures are kept in ARGB8888, the screen surface's own format,
// so that no copy has to convert pixels.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/platform.h"

namespace engine::sdl {

class SdlGraphicsDevice : public GraphicsDevice {
public:
    // Draws with `renderer` (not owned). The screen's size is asked of the renderer's output.
    explicit SdlGraphicsDevice(SDL_Renderer* renderer);
    ~SdlGraphicsDevice() override;
    SdlGraphicsDevice(const SdlGraphicsDevice&) = delete;
    SdlGraphicsDevice& operator=(const SdlGraphicsDevice&) = delete;

    int screenWidth() const override;
    int screenHeight() const override;
    TextureHandle createTexture(const Image& image) override;
    TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(TextureHandle texture) override;
    void setTarget(TextureHandle target) override;
    void clear(Color4B colour) override;
    // `count` is the number of vertices (three a triangle).
    void drawTriangles(TextureHandle texture, const Vertex* vertices, int count, BlendMode blend) override;
    void readPixelsInto(Image& into) override;
    void present() override;

    // Textures alive on this device (tests look for leaks).
    std::size_t textureCount() const { return textures_.size(); }
    // Draw calls passed to SDL: plain copies and geometry calls (tests of the quad detection).
    std::size_t copyCalls() const { return copyCalls_; }
    std::size_t geometryCalls() const { return geometryCalls_; }

private:
    struct DeviceTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    void screenSize(int& w, int& h) const;
    TextureHandle add(SDL_Texture* texture, int width, int height);
    const DeviceTexture* find(TextureHandle handle) const;
    // Draws two triangles as one plain copy when they make an upright, unrotated rectangle of one
    // colour; false when they do not (they are then drawn as geometry).
    bool drawAsCopy(const DeviceTexture& texture, const Vertex* six, SDL_BlendMode blend);
    void drawAsGeometry(const DeviceTexture& texture, const Vertex* vertices, int count, SDL_BlendMode blend);

    SDL_Renderer* renderer_;
    std::unordered_map<TextureHandle, DeviceTexture> textures_;
    TextureHandle target_ = 0;
    std::vector<SDL_Vertex> geometry_;  // reused between calls
    std::size_t copyCalls_ = 0, geometryCalls_ = 0;
    // The software renderer copies upright rectangles much faster than it rasterises triangles;
    // on a GPU one geometry call for the whole batch is faster.
    bool copiesAreCheaper_ = true;
};

}  // namespace engine::sdl
