#include "tests/doodle/doodle_fixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/director.h"
#include "engine/render_texture.h"
#include "kit/palette.h"
#include "kit/scene_kit.h"

namespace doodletest {

// Composes the unmarked canvas without using Ctuya, so it can be compared pixel by pixel with the
// real one. The paper must be drawn after the background, as it lies on top.
engine::Image referenceCanvas(int background) {
    auto* canvas = engine::RenderTexture::create(1024, 576);
    engine::Sprite* picture = engine::Sprite::create("tuyabg" + std::to_string(background) + ".jpg");
    picture->setPosition(512, 288);
    engine::Sprite* paper = engine::Sprite::create("zhi.png");
    paper->setPosition(462, 328);
    canvas->begin();
    canvas->drawNode(picture);
    canvas->drawNode(paper);
    canvas->end();
    return canvas->readPixels();
}

engine::Color4B atDesign(const engine::Image& image, float x, float y) {
    // The pixel covering the point just above and right of (x, y); rows run top-down.
    const int px = int(std::floor(x)), py = image.height - 1 - int(std::floor(y));
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
        ADD_FAILURE() << "(" << x << ", " << y << ") lies outside the " << image.width << "x" << image.height << " picture";
        return {};
    }
    const std::uint8_t* p = image.at(px, py);
    return {p[0], p[1], p[2], p[3]};
}

// Each channel is judged by itself, the tolerance itself still counts as near, and alpha is
// ignored.
bool nearColour(engine::Color4B a, engine::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The directory is joined to the name as it stands, so it must end with a separator. An existing
// file is replaced.
void writeDataFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(bool(out)) << name;
}

std::string readDataFile(const std::string& dir, const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    // The marker lets a test tell an absent file from an empty one, which gives an empty string.
    if (!in) return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string solidJpeg(engine::Color4B colour) {
    engine::Image image;
    image.width = 1024;
    image.height = 576;
    image.opaque = true;
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = colour.r;
        image.pixels[i + 1] = colour.g;
        image.pixels[i + 2] = colour.b;
        image.pixels[i + 3] = 255;
    }
    std::vector<std::uint8_t> jpeg;
    // With no image support, or when encoding fails, the result is an empty string, which callers
    // should check before using it as a file.
    if (!engine::platform().images || !engine::platform().images->encodeJpeg(image, 90, jpeg)) return {};
    return std::string(jpeg.begin(), jpeg.end());
}

engine::Image decodeDataFile(const std::string& dir, const std::string& name) {
    engine::Image image;
    if (!engine::platform().images || !engine::platform().images->load(dir + name, image)) return {};
    return image;
}

void Doodle::open() {
    h.start(Ctuya::createScene());
    tuya = h.layerAs<Ctuya>();
    ASSERT_NE(tuya, nullptr);
    // Cleared last, so that counts such as clicks() start from zero for the test's own actions.
    h.clearTrace();
}

void Doodle::reopen() {
    // Replaces the running scene instead of starting the harness again, so anything kept outside
    // the scene survives into the next visit. The frame lets the change happen before the new
    // layer is fetched.
    kit::changeScene(Ctuya::createScene());
    h.frames(1);
    tuya = h.layerAs<Ctuya>();
    ASSERT_NE(tuya, nullptr);
    h.clearTrace();
}

// The finger stays down until the caller lifts it. The control's position is used as the touch
// point, so its parent's coordinates must match the design space.
void Doodle::touchDown(engine::Node* control) {
    ASSERT_NE(control, nullptr);
    const engine::Vec2 at = control->getPosition();
    h.down(at.x, at.y);
}

void Doodle::touch(engine::Node* control) {
    ASSERT_NE(control, nullptr);
    const engine::Vec2 at = control->getPosition();
    h.tap(at.x, at.y);
}

// A single move makes the stroke one straight segment.
void Doodle::stroke(engine::Vec2 from, engine::Vec2 to) {
    h.down(from.x, from.y);
    h.move(to.x, to.y);
    h.up(to.x, to.y);
}

// Starts from where the knob is now, so drags add up within its travel. From 338, -50 leads to 288
// and a scale of 0.75.
void Doodle::dragKnob(float dy) {
    const engine::Vec2 at = tuya->knob()->getPosition();
    h.down(at.x, at.y);
    h.move(at.x, at.y + dy);
    h.up(at.x, at.y + dy);
}

void Doodle::choose(int brush) { touch(tuya->paletteEntry(brush)); }

void Doodle::chooseBackground(int k) {
    // The button toggles the chooser, so touching it while open would close it and hide the
    // thumbnails. The chooser is left open afterwards.
    if (!tuya->isChooserOpen()) touch(tuya->backgroundButton());
    touch(tuya->thumbnail(k));
}

// Keeps only log events without a tag, in the order they were traced.
std::vector<std::string> Doodle::diagnostics() const {
    std::vector<std::string> lines;
    for (const engine::TraceEvent& e : h.events("log"))
        if (e.get("tag").empty()) lines.push_back(e.get("text"));
    return lines;
}

// Looks at the layer's direct children only, not at anything nested in them.
std::vector<engine::Node*> Doodle::childrenAtZ(int z) const {
    std::vector<engine::Node*> found;
    for (engine::Node* child : tuya->getChildren())
        if (child->getLocalZOrder() == z) found.push_back(child);
    return found;
}

}  // namespace doodletest
