/*
 * Calls aimed at the screen are queued in `pending_`, while calls made with a texture as target go
 * straight to the inner device and raise `textureChanges_`. `present()` compares the queue with
 * `shown_`, the last frame drawn, and either drops it or replays it in order. After a replay the
 * two frames change places, so the next comparison is against what was just drawn.
 */
#include "engine/screen_recorder.h"

#include <utility>

namespace engine {

namespace {

// Floats are compared exactly, with no tolerance: the smallest move counts as a change, and a NaN
// never equals itself, so such a frame is drawn again.
bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

bool sameQuad(const Quad& a, const Quad& b) {
    return a.upright == b.upright && sameVertex(a.tl, b.tl) && sameVertex(a.tr, b.tr) && sameVertex(a.bl, b.bl) &&
           sameVertex(a.br, b.br);
}

}  // namespace

TextureHandle ScreenRecorder::createTexture(const Image& image) {
    ++textureChanges_;
    return inner_.createTexture(image);
}

TextureHandle ScreenRecorder::createTargetTexture(int width, int height) {
    ++textureChanges_;
    return inner_.createTargetTexture(width, height);
}

void ScreenRecorder::destroyTexture(TextureHandle texture) {
    ++textureChanges_;
    // With its target gone, later drawing is meant for the screen and must be queued again.
    if (texture == target_) target_ = 0;
    inner_.destroyTexture(texture);
}

void ScreenRecorder::setTarget(TextureHandle target) {
    target_ = target;
    inner_.setTarget(target);
}

void ScreenRecorder::clear(Color4B colour) {
    if (target_ != 0) {
        ++textureChanges_;
        inner_.clear(colour);
        return;
    }
    Call call;
    call.clear = true;
    call.colour = colour;
    pending_.calls.push_back(call);
}

void ScreenRecorder::drawQuads(TextureHandle texture, const Quad* quads, int count, BlendMode blend) {
    if (target_ != 0) {
        ++textureChanges_;
        inner_.drawQuads(texture, quads, count, blend);
        return;
    }
    if (!quads || count <= 0) return;
    Call call;
    call.texture = texture;
    call.blend = blend;
    // An index rather than a pointer, since `quads` may reallocate as it grows. Runs of 3 and then
    // 2 quads get first 0, count 3 and first 3, count 2.
    call.first = pending_.quads.size();
    call.count = std::size_t(count);
    pending_.quads.insert(pending_.quads.end(), quads, quads + count);
    pending_.calls.push_back(call);
}

bool ScreenRecorder::sameAsShown() const {
    // The counter catches a redrawn render texture: its handle and quads stay equal while its
    // pixels differ.
    if (!shownValid_ || textureChanges_ != shownTextureChanges_) return false;
    if (pending_.width != shown_.width || pending_.height != shown_.height) return false;
    if (pending_.calls.size() != shown_.calls.size() || pending_.quads.size() != shown_.quads.size())
        return false;
    for (std::size_t c = 0; c < pending_.calls.size(); ++c) {
        const Call& now = pending_.calls[c];
        const Call& before = shown_.calls[c];
        if (now.clear != before.clear || now.count != before.count || now.first != before.first) return false;
        if (now.clear && (now.colour.r != before.colour.r || now.colour.g != before.colour.g ||
                          now.colour.b != before.colour.b || now.colour.a != before.colour.a))
            return false;
        if (!now.clear && (now.texture != before.texture || now.blend != before.blend)) return false;
    }
    for (std::size_t i = 0; i < pending_.quads.size(); ++i)
        if (!sameQuad(pending_.quads[i], shown_.quads[i])) return false;
    return true;
}

void ScreenRecorder::replay(const Frame& frame) {
    for (const Call& call : frame.calls) {
        if (call.clear) inner_.clear(call.colour);
        else inner_.drawQuads(call.texture, frame.quads.data() + call.first, int(call.count), call.blend);
    }
}

void ScreenRecorder::present() {
    // The size is taken at present time, so a resized window makes the frames differ even when
    // their calls match.
    pending_.width = inner_.screenWidth();
    pending_.height = inner_.screenHeight();
    if (skipUnchanged_ && sameAsShown()) {
        // Nothing on the screen would change: the frame on show stays, not drawn or presented again.
        pending_.clearAll();
        return;
    }
    // The queued calls belong to the screen, so a texture still set as target is set aside for the
    // replay and put back afterwards.
    const TextureHandle target = target_;
    if (target != 0) inner_.setTarget(0);
    replay(pending_);
    inner_.present();
    if (target != 0) inner_.setTarget(target);
    ++framesDrawn_;
    // Swapping hands the old frame's buffers to `pending_`, which avoids copying the quads;
    // clearing then empties them for the next frame.
    std::swap(pending_, shown_);
    pending_.clearAll();
    shownValid_ = true;
    shownTextureChanges_ = textureChanges_;
}

}  // namespace engine
