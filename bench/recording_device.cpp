/*
 * Passes each call on to the inner device first, then keeps its own books: pictures_ under ids
 * that are not reused, ids_ and handles_ translating both ways, and commands_ while recording.
 * Draws and clears bump the version of the current target, and refreshTarget uses that version to
 * skip needless read-backs. current_ mirrors the inner device's target, so the methods that read
 * pixels can switch targets and then restore it.
 */
#include "bench/recording_device.h"

#include <algorithm>

namespace bench {

namespace {
// Every pixel is opaque; `floor` below 255 allows for SDL's software blending, which leaves 251 to
// 253 in the alpha of an opaque target that pictures are blended onto.
bool allOpaque(const std::vector<std::uint8_t>& rgba, std::uint8_t floor = 255) {
    // Alpha is the last of every four bytes; an empty buffer counts as opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] < floor) return false;
    return true;
}
constexpr std::uint8_t kOpaqueTarget = 250;
}  // namespace

void RecordingDevice::startRecording() {
    // This empties the list an earlier stopRecording returned by reference, so its reader must be
    // done with it.
    commands_.clear();
    recording_ = true;
    // Drawing starts where the device is now.
    commands_.push_back({Command::Kind::Target, idOf(current_), {}, {}});
}

const std::vector<RecordingDevice::Command>& RecordingDevice::stopRecording() {
    recording_ = false;
    return commands_;
}

const RecordingDevice::Picture* RecordingDevice::picture(std::uint64_t id) const {
    auto it = pictures_.find(id);
    return it == pictures_.end() ? nullptr : &it->second;
}

// False means nothing was read: the id is unknown, is not a target, or the caller already has this
// version. A target starts at version 1, so a seenVersion of 0 forces the first read; two draws
// then make it 3 and the next call reads again.
bool RecordingDevice::refreshTarget(std::uint64_t id, std::uint64_t& seenVersion) {
    auto it = pictures_.find(id);
    if (it == pictures_.end() || !it->second.target) return false;
    Picture& p = it->second;
    if (seenVersion == p.version && !p.rgba.empty()) return false;
    const engine::TextureHandle was = current_;
    // Goes to inner_ directly, so the switch is neither recorded nor seen in current_.
    inner_.setTarget(handles_[id]);
    engine::Image image = inner_.readPixels();
    inner_.setTarget(was);
    p.rgba = std::move(image.pixels);
    p.rgba.resize(std::size_t(p.width) * p.height * 4);
    p.opaque = allOpaque(p.rgba, kOpaqueTarget);
    seenVersion = p.version;
    return true;
}

engine::Image RecordingDevice::screen() {
    const engine::TextureHandle was = current_;
    inner_.setTarget(0);
    engine::Image image = inner_.readPixels();
    inner_.setTarget(was);
    return image;
}

std::uint64_t RecordingDevice::idOf(engine::TextureHandle handle) const {
    auto it = ids_.find(handle);
    return it == ids_.end() ? 0 : it->second;
}

engine::TextureHandle RecordingDevice::createTexture(const engine::Image& image) {
    const engine::TextureHandle handle = inner_.createTexture(image);
    if (handle == 0) return 0;
    const std::uint64_t id = nextId_++;
    ids_[handle] = id;
    handles_[id] = handle;
    Picture& p = pictures_[id];
    p.width = image.width;
    p.height = image.height;
    // With copying off, the picture has its size but no pixels, and opaque stays false.
    if (keepPictures_) {
        p.rgba = image.pixels;
        p.opaque = image.opaque || allOpaque(p.rgba);
    }
    return handle;
}

engine::TextureHandle RecordingDevice::createTargetTexture(int width, int height) {
    const engine::TextureHandle handle = inner_.createTargetTexture(width, height);
    if (handle == 0) return 0;
    const std::uint64_t id = nextId_++;
    ids_[handle] = id;
    handles_[id] = handle;
    Picture& p = pictures_[id];
    p.width = width;
    p.height = height;
    p.target = true;
    p.version = 1;
    return handle;
}

void RecordingDevice::destroyTexture(engine::TextureHandle texture) {
    inner_.destroyTexture(texture);
    auto it = ids_.find(texture);
    if (it == ids_.end()) return;
    // Commands already recorded keep the id, for which picture() now returns null.
    pictures_.erase(it->second);
    handles_.erase(it->second);
    ids_.erase(it);
}

void RecordingDevice::touchTarget() {
    if (current_ == 0) return;
    auto it = pictures_.find(idOf(current_));
    if (it != pictures_.end()) ++it->second.version;
}

void RecordingDevice::setTarget(engine::TextureHandle target) {
    inner_.setTarget(target);
    current_ = target;
    if (recording_) commands_.push_back({Command::Kind::Target, idOf(target), {}, {}});
}

void RecordingDevice::clear(engine::Color4B colour) {
    inner_.clear(colour);
    touchTarget();
    if (recording_) commands_.push_back({Command::Kind::Clear, 0, colour, {}});
}

void RecordingDevice::drawQuads(engine::TextureHandle texture, const engine::Quad* quads, int count,
                                engine::BlendMode blend) {
    inner_.drawQuads(texture, quads, count, blend);
    touchTarget();
    // The quads are copied, so the command does not depend on the caller's array.
    if (recording_ && count > 0)
        commands_.push_back({Command::Kind::Draw, idOf(texture), {}, {quads, quads + count}});
}

}  // namespace bench
