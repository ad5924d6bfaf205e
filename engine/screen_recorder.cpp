#include "engine/screen_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Boxes this close together are drawn as one: a box costs a pass over the frame's calls.
constexpr std::int64_t kMergeSlack = 64 * 64;
// More boxes than this are merged further, the pair that wastes least first.
constexpr std::size_t kMostBoxes = 12;
// A frame changed over more of the screen than this is drawn whole, without clipping.
constexpr double kWholeShare = 0.7;
// Room for the filtering of a scaled or turned picture around its corners.
constexpr int kFilterMargin = 2;
// Coordinates past this are far off any screen (and safe to add to as ints).
constexpr float kFar = float(1 << 28);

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

float clampFar(float v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : (v > 0 ? kFar : -kFar); }

// Every pixel points (x[i], y[i]) spanning a shape may touch, with room for filtering.
PixelBox boxAround(const float* xs, const float* ys, int n) {
    float minX = kFar, maxX = -kFar, minY = kFar, maxY = -kFar;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return {-int(kFar), -int(kFar), 2 * int(kFar), 2 * int(kFar)};
        minX = std::min(minX, clampFar(xs[i])), maxX = std::max(maxX, clampFar(xs[i]));
        minY = std::min(minY, clampFar(ys[i])), maxY = std::max(maxY, clampFar(ys[i]));
    }
    const int x0 = int(std::floor(minX)) - kFilterMargin, y0 = int(std::floor(minY)) - kFilterMargin;
    const int x1 = int(std::ceil(maxX)) + kFilterMargin, y1 = int(std::ceil(maxY)) + kFilterMargin;
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox boundsOf(const Quad& q) {
    const float xs[4] = {q.tl.x, q.tr.x, q.bl.x, q.br.x}, ys[4] = {q.tl.y, q.tr.y, q.bl.y, q.br.y};
    return boxAround(xs, ys, 4);
}

PixelBox wholeScreen(int width, int height) { return {0, 0, width, height}; }

// Merges boxes that overlap, or lie so close that one box costs less than two, until none
// overlap; then, while there are too many, the two whose union wastes least.
void mergeBoxes(std::vector<PixelBox>& boxes) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }), boxes.end());
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelBox both = boxes[i].united(boxes[j]);
                if (boxes[i].intersects(boxes[j]) || both.area() <= boxes[i].area() + boxes[j].area() + kMergeSlack) {
                    boxes[i] = both;
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        if (merged || boxes.size() <= kMostBoxes) continue;
        std::size_t bestI = 0, bestJ = 1;
        std::int64_t bestWaste = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const std::int64_t waste = boxes[i].united(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (bestWaste < 0 || waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
            }
        boxes[bestI] = boxes[bestI].united(boxes[bestJ]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bestJ));
        merged = true;
    }
}

}  // namespace

TextureHandle ScreenRecorder::createTexture(const Image& image) { return inner_.createTexture(image); }

TextureHandle ScreenRecorder::createTargetTexture(int width, int height) {
    const TextureHandle handle = inner_.createTargetTexture(width, height);
    if (handle) targets_[handle] = Target{width, height, {}};
    return handle;
}

void ScreenRecorder::destroyTexture(TextureHandle texture) {
    if (texture == target_) target_ = 0;
    targets_.erase(texture);
    inner_.destroyTexture(texture);
}

void ScreenRecorder::setTarget(TextureHandle target) {
    target_ = target;
    inner_.setTarget(target);
}

void ScreenRecorder::clear(Color4B colour) {
    if (target_ != 0) {
        if (auto it = targets_.find(target_); it != targets_.end())
            it->second.changed = wholeScreen(it->second.width, it->second.height);
        inner_.clear(colour);
        return;
    }
    Call call;
    call.clear = true;
    call.colour = colour;
    call.bounds = {-int(kFar), -int(kFar), 2 * int(kFar), 2 * int(kFar)};
    pending_.calls.push_back(call);
}

void ScreenRecorder::drawQuads(TextureHandle texture, const Quad* quads, int count, BlendMode blend) {
    if (target_ != 0) {
        if (auto it = targets_.find(target_); it != targets_.end() && quads)
            for (int i = 0; i < count; ++i) it->second.changed = it->second.changed.united(boundsOf(quads[i]));
        inner_.drawQuads(texture, quads, count, blend);
        return;
    }
    if (!quads || count <= 0) return;
    Call call;
    call.texture = texture;
    call.blend = blend;
    call.first = pending_.quads.size();
    call.count = std::size_t(count);
    for (int i = 0; i < count; ++i) {
        pending_.quads.push_back(quads[i]);
        pending_.quadBounds.push_back(boundsOf(quads[i]));
        call.bounds = call.bounds.united(pending_.quadBounds.back());
    }
    pending_.calls.push_back(call);
}

bool ScreenRecorder::sameCall(const Frame& a, const Call& x, const Frame& b, const Call& y) const {
    if (x.clear != y.clear) return false;
    if (x.clear) return x.colour == y.colour;
    if (x.texture != y.texture || x.blend != y.blend || x.count != y.count) return false;
    for (std::size_t i = 0; i < x.count; ++i)
        if (!sameQuad(a.quads[x.first + i], b.quads[y.first + i])) return false;
    return true;
}

void ScreenRecorder::addTextureChanges(const Call& call, std::vector<PixelBox>& boxes) const {
    if (call.clear) return;
    const auto it = targets_.find(call.texture);
    if (it == targets_.end() || it->second.changed.empty()) return;
    const Target& target = it->second;
    for (std::size_t i = 0; i < call.count; ++i) {
        const Quad& q = pending_.quads[call.first + i];
        const PixelBox& whole = pending_.quadBounds[call.first + i];
        // The renderer's quads map texture coordinates onto the target linearly: u along the top
        // edge (tl to tr), v down the left one (tl to bl).
        const float du = q.tr.u - q.tl.u, dv = q.bl.v - q.tl.v;
        if (du == 0 || dv == 0 || q.tr.v != q.tl.v || q.bl.u != q.tl.u || target.width <= 0 || target.height <= 0) {
            boxes.push_back(whole);
            continue;
        }
        const PixelBox& c = target.changed;
        float xs[4], ys[4];
        int n = 0;
        for (int corner = 0; corner < 4; ++corner) {
            const float u = float(corner & 1 ? c.right() : c.x) / float(target.width);
            const float v = float(corner & 2 ? c.bottom() : c.y) / float(target.height);
            const float s = (u - q.tl.u) / du, t = (v - q.tl.v) / dv;
            xs[n] = q.tl.x + s * (q.tr.x - q.tl.x) + t * (q.bl.x - q.tl.x);
            ys[n] = q.tl.y + s * (q.tr.y - q.tl.y) + t * (q.bl.y - q.tl.y);
            ++n;
        }
        boxes.push_back(boxAround(xs, ys, n).intersected(whole));
    }
}

void ScreenRecorder::addChangedQuads(const Call& now, const Call& before, std::vector<PixelBox>& boxes) const {
    auto same = [&](std::size_t i, std::size_t j) {
        return sameQuad(pending_.quads[now.first + i], shown_.quads[before.first + j]);
    };
    // What the two runs share at the start and at the end stays; the rest changed.
    std::size_t head = 0, tail = 0;
    const std::size_t shorter = std::min(now.count, before.count);
    if (now.count == before.count) {
        for (std::size_t i = 0; i < now.count; ++i) {
            if (same(i, i)) continue;
            boxes.push_back(pending_.quadBounds[now.first + i]);
            boxes.push_back(shown_.quadBounds[before.first + i]);
        }
        return;
    }
    while (head < shorter && same(head, head)) ++head;
    while (tail < shorter - head && same(now.count - 1 - tail, before.count - 1 - tail)) ++tail;
    for (std::size_t i = head; i < now.count - tail; ++i) boxes.push_back(pending_.quadBounds[now.first + i]);
    for (std::size_t i = head; i < before.count - tail; ++i) boxes.push_back(shown_.quadBounds[before.first + i]);
}

bool ScreenRecorder::changedBoxes(std::vector<PixelBox>& boxes) const {
    const std::vector<Call>& now = pending_.calls;
    const std::vector<Call>& before = shown_.calls;
    // Redrawing a box starts from its clear: a frame that does not begin with one is drawn whole.
    if (now.empty() || !now.front().clear || before.empty() || !before.front().clear) return false;
    if (now.size() == before.size()) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (sameCall(pending_, now[i], shown_, before[i])) continue;
            if (now[i].clear || before[i].clear) return false;
            // A run of one picture is drawn quad by quad, each on its own: where the same
            // picture is drawn the same way, only the quads that changed count.
            if (now[i].texture == before[i].texture && now[i].blend == before[i].blend) {
                addChangedQuads(now[i], before[i], boxes);
                continue;
            }
            boxes.push_back(now[i].bounds);
            boxes.push_back(before[i].bounds);
        }
    } else {
        // Calls came or went: what the two frames share at the start and at the end stays.
        std::size_t head = 0, tail = 0;
        const std::size_t shorter = std::min(now.size(), before.size());
        while (head < shorter && sameCall(pending_, now[head], shown_, before[head])) ++head;
        while (tail < shorter - head &&
               sameCall(pending_, now[now.size() - 1 - tail], shown_, before[before.size() - 1 - tail]))
            ++tail;
        for (std::size_t i = head; i < now.size() - tail; ++i) {
            if (now[i].clear) return false;
            boxes.push_back(now[i].bounds);
        }
        for (std::size_t i = head; i < before.size() - tail; ++i) {
            if (before[i].clear) return false;
            boxes.push_back(before[i].bounds);
        }
    }
    for (const Call& call : now) addTextureChanges(call, boxes);
    const PixelBox screen = wholeScreen(pending_.width, pending_.height);
    for (PixelBox& box : boxes) box = box.intersected(screen);
    return true;
}

void ScreenRecorder::settle(std::vector<PixelBox>& boxes) const {
    const PixelBox screen = wholeScreen(pending_.width, pending_.height);
    for (bool grown = true; grown;) {
        mergeBoxes(boxes);
        grown = false;
        for (const Call& call : pending_.calls) {
            if (call.clear) continue;
            for (std::size_t i = 0; i < call.count; ++i) {
                const PixelBox quad = pending_.quadBounds[call.first + i].intersected(screen);
                bool cut = false;
                for (const PixelBox& box : boxes)
                    if (quad.intersects(box) && !box.contains(quad)) cut = true;
                if (cut && !inner_.clipsExactly(call.texture, pending_.quads[call.first + i])) {
                    boxes.push_back(quad);
                    grown = true;
                }
            }
        }
    }
}

void ScreenRecorder::replay(const Frame& frame, const PixelBox* only) {
    for (const Call& call : frame.calls) {
        if (only && !call.bounds.intersects(*only)) continue;
        if (call.clear) inner_.clear(call.colour);
        else inner_.drawQuads(call.texture, frame.quads.data() + call.first, int(call.count), call.blend);
    }
}

void ScreenRecorder::forgetTextureChanges() {
    for (auto& [handle, target] : targets_) target.changed = {};
}

void ScreenRecorder::present() {
    pending_.width = inner_.screenWidth();
    pending_.height = inner_.screenHeight();
    const PixelBox screen = wholeScreen(pending_.width, pending_.height);

    std::vector<PixelBox> boxes;
    bool whole = !shownValid_ || !skipUnchanged_ || pending_.width != shown_.width ||
                 pending_.height != shown_.height || !changedBoxes(boxes);
    if (!whole) {
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }),
                    boxes.end());
        if (boxes.empty()) {
            // Nothing on the screen would change: the frame on show stays, not drawn or presented again.
            pending_.clearAll();
            forgetTextureChanges();
            return;
        }
        if (!partialRedraw_ || !inner_.canClip()) {
            whole = true;
        } else {
            settle(boxes);
            std::int64_t area = 0;
            for (const PixelBox& box : boxes) area += box.area();
            whole = double(area) > kWholeShare * double(screen.area());
        }
    }

    const TextureHandle target = target_;
    if (target != 0) inner_.setTarget(0);
    if (whole) {
        replay(pending_, nullptr);
        inner_.present();
        lastDrawn_.assign(1, screen);
    } else {
        for (const PixelBox& box : boxes) {
            inner_.setClip(&box);
            replay(pending_, &box);
        }
        inner_.setClip(nullptr);
        inner_.presentChanged(boxes.data(), int(boxes.size()));
        lastDrawn_ = boxes;
        ++framesInPart_;
    }
    if (target != 0) inner_.setTarget(target);
    ++framesDrawn_;
    std::swap(pending_, shown_);
    pending_.clearAll();
    shownValid_ = true;
    forgetTextureChanges();
}

}  // namespace engine
