/*
 * Passes each texture, clear and draw call on to the recording device it derives from, then
 * updates its own entry for the handle concerned. An upload is copied once, at creation. A
 * target's pixels are not tracked as they change: clearing or drawing only raises its version, and
 * refreshTarget reads them back when the caller's last seen version is behind.
 */
#include "bench/picture_recorder.h"

#include <algorithm>

namespace bench {

namespace {
// Every pixel is opaque; `floor` below 255 allows for SDL's software blending, which leaves 251 to
// 253 in the alpha of an opaque target that pictures are blended onto.
bool allOpaque(const std::vector<std::uint8_t>& rgba, std::uint8_t floor = 255) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] < floor) return false;
    return true;
}
constexpr std::uint8_t kOpaqueTarget = 250;
}  // namespace

// The pointer survives later insertions, as unordered_map keeps its elements in place, and dies
// when destroyTexture erases the entry.
const PictureRecorder::Picture* PictureRecorder::picture(engine::TextureHandle handle) const {
    auto it = pictures_.find(handle);
    return it == pictures_.end() ? nullptr : &it->second;
}

engine::Image PictureRecorder::readBack(engine::TextureHandle handle) {
    inner()->setTarget(handle);
    engine::Image image = inner()->readPixels();
    inner()->setTarget(target());
    return image;
}

bool PictureRecorder::refreshTarget(engine::TextureHandle handle, std::uint64_t& seenVersion) {
    auto it = pictures_.find(handle);
    if (it == pictures_.end() || !it->second.target) return false;
    Picture& p = it->second;
    // A new target starts at version 1, so a caller starting from 0 gets its first read even if
    // nothing was drawn.
    if (seenVersion == p.version && !p.rgba.empty()) return false;
    p.rgba = readBack(handle).pixels;
    // A read that came back short is padded with zeros, whose alpha of 0 then makes the picture
    // count as not opaque.
    p.rgba.resize(std::size_t(p.width) * p.height * 4);
    p.opaque = allOpaque(p.rgba, kOpaqueTarget);
    seenVersion = p.version;
    return true;
}

engine::Image PictureRecorder::screen() { return readBack(0); }

engine::TextureHandle PictureRecorder::createTexture(const engine::Image& image) {
    const engine::TextureHandle handle = devkit::RecordingDevice::createTexture(image);
    if (handle == 0) return 0;
    Picture& p = pictures_[handle];
    p.width = image.width;
    p.height = image.height;
    // With copying off the entry still has its size, but no pixels, and stays marked as not
    // opaque.
    if (keepPictures_) {
        p.rgba = image.pixels;
        p.opaque = image.opaque || allOpaque(p.rgba);
    }
    return handle;
}

engine::TextureHandle PictureRecorder::createTargetTexture(int width, int height) {
    const engine::TextureHandle handle = devkit::RecordingDevice::createTargetTexture(width, height);
    if (handle == 0) return 0;
    Picture& p = pictures_[handle];
    p.width = width;
    p.height = height;
    p.target = true;
    p.version = 1;
    return handle;
}

void PictureRecorder::destroyTexture(engine::TextureHandle texture) {
    devkit::RecordingDevice::destroyTexture(texture);
    pictures_.erase(texture);
}

void PictureRecorder::touchTarget() {
    if (target() == 0) return;
    auto it = pictures_.find(target());
    if (it != pictures_.end()) ++it->second.version;
}

void PictureRecorder::clear(engine::Color4B colour) {
    devkit::RecordingDevice::clear(colour);
    touchTarget();
}

void PictureRecorder::drawQuads(engine::TextureHandle texture, const engine::Quad* quads, int count,
                                engine::BlendMode blend) {
    devkit::RecordingDevice::drawQuads(texture, quads, count, blend);
    touchTarget();
}

}  // namespace bench
