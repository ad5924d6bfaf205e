#include "devkit/recording_device.h"

namespace devkit {

RecordingDevice::RecordingDevice(int width, int height) : width_(width), height_(height), recording_(true) {}

RecordingDevice::RecordingDevice(engine::GraphicsDevice& inner) : inner_(&inner) {}

void RecordingDevice::startRecording() {
    calls_.clear();
    recording_ = true;
    // Without this opening entry, a replay of the list would not know where draws made before the
    // next setTarget belong.
    Call start;
    start.kind = Call::Kind::Target;
    start.target = target_;
    calls_.push_back(std::move(start));
}

// The reference is to the live list, so the next startRecording empties what the caller holds;
// copy it to keep it longer.
const std::vector<RecordingDevice::Call>& RecordingDevice::stopRecording() {
    recording_ = false;
    return calls_;
}

std::vector<RecordingDevice::Call> RecordingDevice::draws() const {
    std::vector<Call> draws;
    for (const Call& call : calls_)
        if (call.kind == Call::Kind::Draw) draws.push_back(call);
    return draws;
}

int RecordingDevice::screenWidth() const { return inner_ ? inner_->screenWidth() : width_; }

int RecordingDevice::screenHeight() const { return inner_ ? inner_->screenHeight() : height_; }

engine::TextureHandle RecordingDevice::createTexture(const engine::Image& image) {
    // Standing alone, textures and target textures share one counter: the first handle is 101, the
    // next 102, and none is reused after destroyTexture.
    return inner_ ? inner_->createTexture(image) : ++lastHandle_;
}

engine::TextureHandle RecordingDevice::createTexture(int width, int height, bool opaque, const PixelFill& fill) {
    return inner_ ? inner_->createTexture(width, height, opaque, fill) : GraphicsDevice::createTexture(width, height, opaque, fill);
}

engine::TextureHandle RecordingDevice::createTargetTexture(int width, int height) {
    return inner_ ? inner_->createTargetTexture(width, height) : ++lastHandle_;
}

void RecordingDevice::destroyTexture(engine::TextureHandle texture) {
    if (inner_) inner_->destroyTexture(texture);
    // Destroying the current target falls back to the screen here without recording a Target call.
    if (texture == target_) target_ = 0;
}

void RecordingDevice::setTarget(engine::TextureHandle target) {
    if (inner_) inner_->setTarget(target);
    target_ = target;
    if (!recording_) return;
    Call call;
    call.kind = Call::Kind::Target;
    call.target = target;
    calls_.push_back(std::move(call));
}

void RecordingDevice::clear(engine::Color4B colour) {
    if (inner_) inner_->clear(colour);
    if (!recording_) return;
    Call call;
    call.kind = Call::Kind::Clear;
    call.target = target_;
    call.colour = colour;
    calls_.push_back(std::move(call));
}

void RecordingDevice::drawQuads(engine::TextureHandle texture, const engine::Quad* quads, int count,
                                engine::BlendMode blend) {
    if (inner_) inner_->drawQuads(texture, quads, count, blend);
    // An empty draw still reaches the inner device but leaves no entry, so it does not count as a
    // submission in the list.
    if (!recording_ || !quads || count <= 0) return;
    Call call;
    call.kind = Call::Kind::Draw;
    call.target = target_;
    call.texture = texture;
    call.blend = blend;
    // The quads are copied, so the entry stays valid after the caller reuses its array.
    call.quads.assign(quads, quads + count);
    calls_.push_back(std::move(call));
}

void RecordingDevice::readPixelsInto(engine::Image& into) {
    if (inner_) inner_->readPixelsInto(into);
    else into = {};
}

void RecordingDevice::present() {
    if (inner_) inner_->present();
    ++presents_;
}

bool RecordingDevice::canClip() const { return inner_ && inner_->canClip(); }

void RecordingDevice::setClip(const engine::PixelBox* box) {
    if (inner_) inner_->setClip(box);
}

bool RecordingDevice::clipsExactly(engine::TextureHandle texture, const engine::Quad& quad) const {
    return inner_ && inner_->clipsExactly(texture, quad);
}

void RecordingDevice::presentChanged(const engine::PixelBox* boxes, int count) {
    if (inner_) inner_->presentChanged(boxes, count);
    ++presents_;
}

}  // namespace devkit
