#include "engine/render_texture.h"

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace engine {

namespace {
// The quality of every saved picture.
constexpr int kJpegQuality = 90;
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) { return create(width, height, ScreenScale{}); }

RenderTexture* RenderTexture::createAtScreenScale(int width, int height) {
    return create(width, height, ScreenScale::current());
}

RenderTexture* RenderTexture::create(int width, int height, ScreenScale scale) {
    auto* rt = new RenderTexture();
    rt->pointW_ = float(std::max(0, width));
    rt->pointH_ = float(std::max(0, height));
    rt->pixelW_ = width > 0 ? scale.pixelsAcross(rt->pointW_) : 0;
    rt->pixelH_ = height > 0 ? scale.pixelsUp(rt->pointH_) : 0;
    SpriteFrame* frame = nullptr;
    if (rt->pixelW_ > 0 && rt->pixelH_ > 0) {
        GraphicsDevice& device = Director::instance().renderer().device();
        if (TextureHandle handle = device.createTargetTexture(rt->pixelW_, rt->pixelH_))
            frame = SpriteFrame::createWithTexture(
                Texture::create(handle, rt->pixelW_, rt->pixelH_, Size(rt->pointW_, rt->pointH_), false));
        else
            Log::write(LogLevel::Error, "engine", "cannot make a %dx%d render texture", width, height);
    }
    rt->initWithFrame(frame);
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // Leaves no entry for this picture on the renderer's target stack.
    if (drawing_) end();
}

TextureHandle RenderTexture::handle() const {
    SpriteFrame* frame = getSpriteFrame();
    return frame && frame->texture() ? frame->texture()->handle() : 0;
}

void RenderTexture::begin() {
    if (drawing_ || !handle()) return;
    Director::instance().renderer().beginTarget(handle(), pixelW_, pixelH_, pointW_, pointH_);
    drawing_ = true;
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    Director::instance().renderer().endTarget();
}

void RenderTexture::clear(Color4B colour) {
    if (!handle()) return;
    Renderer& renderer = Director::instance().renderer();
    if (drawing_) {
        renderer.flush();  // what was drawn before the clear goes first
        renderer.device().clear(colour);
        return;
    }
    // Flushes quads queued for the outer target before the device switches; end then selects that
    // target again.
    begin();
    renderer.device().clear(colour);
    end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    const bool wasDrawing = drawing_;
    if (!wasDrawing) begin();
    // begin leaves drawing_ false without a texture. From the identity, world point (10, 20) in a
    // picture 480 high lands at x 10, y 460 from the top.
    if (drawing_) node->visit(Director::instance().renderer(), Affine::identity());
    if (!wasDrawing) end();
}

void RenderTexture::drawRunningScene() { drawNode(Director::instance().getRunningScene()); }

void RenderTexture::readPixelsInto(Image& into) {
    if (!handle()) {
        into = {};
        return;
    }
    Renderer& renderer = Director::instance().renderer();
    if (drawing_) {
        // Quads still queued have not reached the texture and would be absent from the pixels.
        renderer.flush();
        renderer.device().readPixelsInto(into);
        return;
    }
    begin();
    renderer.device().readPixelsInto(into);
    end();
}

Image RenderTexture::readPixels() {
    Image image;
    readPixelsInto(image);
    return image;
}

bool RenderTexture::encodeJpeg() {
    readPixelsInto(readBack_);
    ImageCodec* codec = platform().images;
    if (readBack_.empty() || !codec || !codec->encodeJpeg(readBack_, kJpegQuality, jpeg_) || jpeg_.empty()) {
        jpeg_.clear();
        return false;
    }
    return true;
}

bool RenderTexture::encode(const std::string& name) {
    if (encodeJpeg()) return true;
    Log::write(LogLevel::Warning, "engine", "cannot encode %s", name.c_str());
    Trace::instance().emit("file", {{"op", std::string("write")}, {"name", name}, {"ok", false}});
    return false;
}

bool RenderTexture::saveToFile(const std::string& name) {
    // A failed encode stops here, before any file is touched.
    return encode(name) && FileUtils::instance().writeFileAtomically(name, jpeg_.data(), jpeg_.size());
}

FileUtils::Created RenderTexture::saveToNewFile(const std::string& name) {
    if (!encode(name)) return FileUtils::Created::Failed;
    return FileUtils::instance().createFileExclusively(name, jpeg_.data(), jpeg_.size());
}

// Blending is dropped only at full opacity too: the renderer still blends an opaque texture drawn
// at 254.
void RenderTexture::setOpaque(bool opaque) {
    if (SpriteFrame* frame = getSpriteFrame())
        if (Texture* texture = frame->texture()) texture->setOpaque(opaque);
}

// Matters when the running scene drawn into this picture contains this very sprite: it is left
// out, the rest is drawn.
void RenderTexture::draw(Renderer& renderer, const Affine& nodeToWorld) {
    // Drawing a picture into itself has no meaning (and no defined result on any device).
    if (drawing_) return;
    Sprite::draw(renderer, nodeToWorld);
}

}  // namespace engine
