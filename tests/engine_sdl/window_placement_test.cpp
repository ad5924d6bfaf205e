// Where a window opens on a screen: made to fit the usable area keeping its shape, grown to the
// smallest size a child can use, centred, and never past an edge, frame included.

#include <gtest/gtest.h>

#include "engine/sdl/window_placement.h"

namespace {

using engine::sdl::FrameBorders;
using engine::sdl::ScreenRect;
using engine::sdl::WindowPlacement;

TEST(WindowPlacement, FitsTheUsableAreaKeepingTheShapeAndTheMinimum) {
    const ScreenRect laptop{0, 0, 1280, 800};
    const ScreenRect panelled{0, 32, 1920, 1048};  // a panel along the top
    const ScreenRect second{1920, 0, 1366, 768};   // a second screen to the right of the first
    const FrameBorders frame{30, 2, 2, 2};
    struct Case {
        const char* name;
        int width, height;
        ScreenRect usable;
        FrameBorders borders;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"fits as asked, centred", 1024, 576, laptop, {}, {128, 112, 1024, 576}},
        {"too wide: 16:9 kept", 1920, 1080, laptop, {}, {0, 40, 1280, 720}},
        {"portrait, too tall", 600, 1000, laptop, {}, {400, 0, 480, 800}},
        {"tall phone shape", 1080, 1920, laptop, {}, {415, 0, 450, 800}},
        {"huge", 16384, 16384, laptop, {}, {240, 0, 800, 800}},
        {"too small: grown keeping the shape", 100, 50, laptop, {}, {460, 310, 360, 180}},
        {"one pixel: grown to a square", 1, 1, laptop, {}, {480, 240, 320, 320}},
        {"too flat for both: the minimum height wins", 4096, 300, laptop, {}, {0, 310, 1280, 180}},
        {"below a top panel", 1920, 1080, panelled, {}, {28, 32, 1863, 1048}},
        {"on the second screen", 1024, 576, second, {}, {2091, 96, 1024, 576}},
        {"the frame fits too", 1280, 800, laptop, frame, {25, 30, 1229, 768}},
        {"a screen below the minimum: all of it", 1024, 576, {0, 0, 300, 150}, {}, {0, 0, 300, 150}},
    };
    for (const Case& c : cases) {
        const ScreenRect got = WindowPlacement::place(c.width, c.height, c.usable, c.borders);
        EXPECT_EQ(got, c.expected) << c.name << ": got " << got.x << "," << got.y << " " << got.width << "x"
                                   << got.height;
        // Wherever it goes, the window and its frame stay inside the usable area.
        EXPECT_GE(got.x - c.borders.left, c.usable.x) << c.name;
        EXPECT_GE(got.y - c.borders.top, c.usable.y) << c.name;
        EXPECT_LE(got.x + got.width + c.borders.right, c.usable.x + c.usable.width) << c.name;
        EXPECT_LE(got.y + got.height + c.borders.bottom, c.usable.y + c.usable.height) << c.name;
    }
}

TEST(WindowPlacement, TheMinimumSizeIsWhatTheScreenAllows) {
    int w = 0, h = 0;
    WindowPlacement::minimumSize({0, 0, 1280, 800}, {}, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    WindowPlacement::minimumSize({0, 0, 300, 200}, {30, 0, 0, 0}, w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 170);
}

}  // namespace
