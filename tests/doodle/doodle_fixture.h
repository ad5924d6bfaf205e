#pragma once
// The doodle scene on the real headless engine, driven as a child would, with the few helpers
// its tests share: touching a control, drawing a movement, setting the knob, and pictures to
// compare the canvas with.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doodle/ctuya.h"
#include "engine/platform.h"
#include "engine/sprite.h"
#include "engine/trace.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace doodletest {

using testsupport::drawFrame;
using testsupport::showsImage;

// What a fresh canvas holds for a background number: the background at (512, 288) and the paper
// at (462, 328), drawn by the engine into a new 1024 x 576 picture.
engine::Image referenceCanvas(int background);

// The colour at a design-space point of a top-down picture of the design size (a failure outside it).
engine::Color4B atDesign(const engine::Image& image, float x, float y);
// The red, green and blue of two colours differ by at most `tolerance` each.
bool nearColour(engine::Color4B a, engine::Color4B b, int tolerance);

// Writes a file straight into the data directory, as another run or a restored backup would.
void writeDataFile(const std::string& dir, const std::string& name, const std::string& bytes);
// The file's whole content, or "<missing>".
std::string readDataFile(const std::string& dir, const std::string& name);
// A 1024 x 576 JPEG of one colour, as the game saves them.
std::string solidJpeg(engine::Color4B colour);
// The file decoded by the engine's codec (empty when it does not decode).
engine::Image decodeDataFile(const std::string& dir, const std::string& name);

struct Doodle : ::testing::Test {
    testsupport::Harness h;
    Ctuya* tuya = nullptr;

    // Builds a new doodle scene and runs it for one frame.
    void open();
    // The same, after the scene change of a later visit (the harness keeps its data directory).
    void reopen();
    // Touch began at a control's centre, then ended there.
    void touch(engine::Node* control);
    void touchDown(engine::Node* control);
    // One movement of one touch from `from` to `to`, begun and ended on those points.
    void stroke(engine::Vec2 from, engine::Vec2 to);
    // Drags the knob by dy and lets go: the brush scale then follows its height.
    void dragKnob(float dy);
    // Chooses a palette entry by touching its centre.
    void choose(int brush);
    // Opens the chooser (if closed) and touches thumbnail k.
    void chooseBackground(int k);

    int clicks() const { return h.count("effect", "file", "click.wav"); }
    // The text of every log line with an empty tag (the doodle's diagnostics), in order.
    std::vector<std::string> diagnostics() const;
    // Children of the scene's layer at a z-order.
    std::vector<engine::Node*> childrenAtZ(int z) const;
};

}  // namespace doodletest
