#pragma once
// An off-screen picture that nodes (or the whole running scene) are drawn into,
// shown as a sprite and saved as a JPEG in the writable directory.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/platform.h"
#include "engine/screen_scale.h"
#include "engine/sprite.h"

namespace engine {

class RenderTexture : public Sprite {
public:
    // width x height points at one pixel a point, RGBA 8 bits, starting transparent black.
    static RenderTexture* create(int width, int height);
    // width x height points at the screen's scale (ScreenScale), so that it shows 1:1 on the
    // screen and what is drawn into it is as sharp as the screen: a canvas. At a scale of one it
    // is create(width, height).
    static RenderTexture* createAtScreenScale(int width, int height);

    // Everything drawn between begin and end goes into this texture, in order.
    void begin();
    void end();
    // Clears the whole picture to a colour (works inside or outside begin/end).
    void clear(Color4B colour);
    // Draws a node (with its subtree) at its own transform into the picture; call between begin and end.
    void drawNode(Node* node);
    // Draws the running scene as it looks now; call between begin and end.
    void drawRunningScene();

    // Saves the RGB as a JPEG named `name` directly in the writable directory, replacing atomically
    // (a temporary file then a rename). Returns false when it cannot be written; a file is never left torn.
    bool saveToFile(const std::string& name);
    // Saves it the same way as a new file `name`, only where no file of that name exists: never
    // over one, even one another process writes at the same moment.
    FileUtils::Created saveToNewFile(const std::string& name);
    // Encodes the picture as a save does, writing it nowhere: for savedJpeg. False when it cannot.
    bool encodeJpeg();
    // The JPEG the last save (or encodeJpeg) made of the picture; empty when it failed.
    const std::vector<std::uint8_t>& savedJpeg() const { return jpeg_; }
    // The pixels, top-down (tests and screenshots).
    Image readPixels();
    void readPixelsInto(Image& into);

    // Declares that the picture always holds an opaque background (the doodle's canvas), so it
    // is shown without blending: faster, and its alpha stays out of the screen's colours.
    void setOpaque(bool opaque);

    // Shows the picture, except while it is itself being drawn into.
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

private:
    TextureHandle handle() const;
    // Reads the picture back and encodes it into jpeg_; false (logged and traced) when it cannot.
    bool encode(const std::string& name);
    static RenderTexture* create(int width, int height, ScreenScale scale);
    int pixelW_ = 0, pixelH_ = 0;
    float pointW_ = 0, pointH_ = 0;
    bool drawing_ = false;
    // Kept between saves: a picture and its JPEG are the same size every time, and fresh buffers
    // would cost new pages at each save.
    Image readBack_;
    std::vector<std::uint8_t> jpeg_;
};

}  // namespace engine
