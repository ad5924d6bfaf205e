// A window whose screen is shown by a presenter (a web page's canvas, at a pixel density above
// 1): the game draws at the presenter's pixels, off the window, and hands over only what changed;
// touches and the mouse land on those pixels. And a window held upright, where asked, is the app
// in the background until it is turned. On SDL's dummy video driver; this test speaks SDL to make
// the events.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/screen_presenter.h"
#include "engine/sdl/sdl_platform.h"
#include "tests/engine_sdl/shell_input_text.h"

namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::PixelBox;
using engine::Quad;
using engine::Vertex;
using engine::sdl::ShellInput;
using Kind = ShellInput::Kind;

// A canvas: what it was handed, box by box, put together as a page's canvas would.
class CanvasRecorder : public engine::sdl::ScreenPresenter {
public:
    int width = 300, height = 200;
    bool wiped = false;
    std::vector<PixelBox> shown;  // every box handed over, in order
    std::vector<std::uint8_t> canvas;  // RGBA, width x height, as put together

    void pixelSize(int& w, int& h) override {
        w = width;
        h = height;
    }
    void show(const PixelBox& box, const std::uint8_t* rgba) override {
        shown.push_back(box);
        canvas.resize(std::size_t(width) * height * 4);
        for (int y = 0; y < box.height; ++y)
            std::copy(rgba + std::size_t(y) * box.width * 4, rgba + std::size_t(y + 1) * box.width * 4,
                      canvas.begin() + (std::size_t(box.y + y) * width + box.x) * 4);
    }
    bool takeWiped() override { return std::exchange(wiped, false); }
    const std::uint8_t* at(int x, int y) const { return &canvas[(std::size_t(y) * width + x) * 4]; }
    std::int64_t area() const {
        std::int64_t sum = 0;
        for (const PixelBox& box : shown) sum += box.area();
        return sum;
    }
};

std::vector<Quad> rectangle(float x0, float y0, float x1, float y1, Color4B c) {
    Vertex tl{x0, y0, 0, 0, c.r, c.g, c.b, c.a}, tr{x1, y0, 1, 0, c.r, c.g, c.b, c.a};
    Vertex bl{x0, y1, 0, 1, c.r, c.g, c.b, c.a}, br{x1, y1, 1, 1, c.r, c.g, c.b, c.a};
    return {Quad{tl, tr, bl, br, true}};
}

std::string describe(const std::vector<ShellInput>& inputs) { return sdltest::describeInputs(inputs, true); }

class OwnScreenTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        platform_.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // A window of 320x180 (or as given) whose screen the recorder shows, when `presented`.
    void open(bool presented, bool uprightIsBackground = false, int width = 320, int height = 180) {
        engine::sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        options.audio = false;
        options.allowInvisible = true;
        options.hiddenIsBackground = true;
        options.uprightIsBackground = uprightIsBackground;
        options.presenter = presented ? &canvas_ : nullptr;
        std::string error;
        platform_ = engine::sdl::SdlPlatform::createWindow(options, error);
        ASSERT_NE(platform_, nullptr) << error;
        window_ = SDL_GetWindowFromID(platform_->windowId());
        ASSERT_NE(window_, nullptr);
    }
    std::vector<ShellInput> drain() {
        std::vector<ShellInput> out;
        ShellInput in{};
        while (platform_->pollInput(in)) out.push_back(in);
        return out;
    }
    void push(SDL_Event e) {
        if (e.type == SDL_WINDOWEVENT) e.window.windowID = platform_->windowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    CanvasRecorder canvas_;
    std::unique_ptr<engine::sdl::SdlPlatform> platform_;
    SDL_Window* window_ = nullptr;
};

TEST_F(OwnScreenTest, TheScreenHasThePresentersPixelsAndOnlyWhatChangedIsShown) {
    open(true);
    engine::GraphicsDevice* device = platform_->platform().graphics;
    EXPECT_EQ(device->screenWidth(), 300);
    EXPECT_EQ(device->screenHeight(), 200);

    // A whole frame: every pixel once, opaque.
    device->setTarget(0);
    device->clear(Color4B{10, 20, 30, 255});
    device->present();
    EXPECT_EQ(canvas_.area(), 300 * 200);
    for (const PixelBox& box : canvas_.shown) EXPECT_TRUE((PixelBox{0, 0, 300, 200}).contains(box));
    const std::uint8_t* corner = canvas_.at(299, 199);
    EXPECT_EQ(std::vector<int>(corner, corner + 4), (std::vector<int>{10, 20, 30, 255}));

    // A see-through red blended in one box, drawn with the screen clipped to it as the recorder
    // draws: that box alone is handed over, opaque, and the canvas holds what the screen holds.
    // A see-through red picture, copied 1:1 across the box's edges.
    engine::Image red;
    red.width = red.height = 40;
    for (int i = 0; i < 40 * 40; ++i) red.pixels.insert(red.pixels.end(), {255, 0, 0, 128});
    const engine::TextureHandle texture = device->createTexture(red);
    ASSERT_NE(texture, 0u);
    const PixelBox box{40, 50, 20, 30};
    canvas_.shown.clear();
    device->setClip(&box);
    // A render texture looked at meanwhile (a picture drawn turned reads its source back) must not
    // lose the screen's clip: the quad reaches past the box, the screen changes only inside it.
    const engine::TextureHandle target = device->createTargetTexture(8, 8);
    std::vector<Quad> turned = rectangle(0, 0, 300, 200, Color4B{255, 255, 255, 255});
    turned[0].upright = false;
    device->drawQuads(target, turned.data(), 1, BlendMode::Alpha);
    const std::vector<Quad> picture = rectangle(30, 40, 70, 80, Color4B{255, 255, 255, 255});
    device->drawQuads(texture, picture.data(), 1, BlendMode::Alpha);
    device->setClip(nullptr);
    device->presentChanged(&box, 1);
    ASSERT_EQ(canvas_.shown.size(), 1u);
    EXPECT_EQ(canvas_.shown[0], box);
    engine::Image screen = device->readPixels();
    ASSERT_EQ(screen.width, 300);
    int different = 0, seeThrough = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const std::uint8_t* shown = canvas_.at(x, y);
            const std::uint8_t* drawn = screen.at(x, y);
            different += !std::equal(shown, shown + 3, drawn);
            seeThrough += shown[3] != 255;
        }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(seeThrough, 0);
    const std::uint8_t* inside = canvas_.at(45, 55);
    const std::uint8_t* outside = canvas_.at(35, 55);
    EXPECT_GT(inside[0], 120) << int(inside[0]) << "," << int(inside[1]) << "," << int(inside[2]);
    EXPECT_EQ(std::vector<int>(outside, outside + 4), (std::vector<int>{10, 20, 30, 255}));
    device->destroyTexture(texture);
    device->destroyTexture(target);
}

TEST_F(OwnScreenTest, FingersAndTheMouseLandOnTheScreensPixels) {
    open(true);
    ASSERT_EQ(drain().size(), 0u);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    ASSERT_EQ(w, 320);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    e.type = SDL_FINGERUP;
    push(e);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 32;  // a tenth of the window's 320 across, a tenth of its 180 down
    m.button.y = 18;
    push(m);
    m.type = SDL_MOUSEBUTTONUP;
    push(m);
    EXPECT_EQ(describe(drain()), "TouchBegan(150,50) TouchEnded(150,50) TouchBegan(30,20) TouchEnded(30,20) ");
}

TEST_F(OwnScreenTest, ThePresentersNewSizeIsANewScreenAndAWipedOneIsDrawnAgain) {
    open(true);
    drain();
    canvas_.width = 400;
    canvas_.height = 100;
    canvas_.wiped = true;
    EXPECT_EQ(describe(drain()), "Resized(400x100) Exposed ");
    engine::GraphicsDevice* device = platform_->platform().graphics;
    EXPECT_EQ(device->screenWidth(), 400);
    EXPECT_EQ(device->screenHeight(), 100);
    device->setTarget(0);
    device->clear(Color4B{1, 2, 3, 255});
    canvas_.shown.clear();
    device->present();
    EXPECT_EQ(canvas_.area(), 400 * 100);
    EXPECT_EQ(canvas_.at(399, 99)[2], 3);
    EXPECT_EQ(describe(drain()), "");
}

// A canvas larger than a screen can be (or than memory allows) keeps the old screen, and is not
// asked for again at every frame; the next size that can be made is.
TEST_F(OwnScreenTest, AScreenThatCannotBeMadeLeavesTheOldOne) {
    open(true);
    drain();
    int refusals = 0;
    engine::Log::setSink([&](engine::LogLevel, const std::string& tag, const std::string& text) {
        refusals += tag == "graphics" && text.find("cannot create") != std::string::npos;
    });
    canvas_.width = 1 << 20;
    canvas_.height = 1 << 20;
    EXPECT_EQ(describe(drain()), "");
    EXPECT_EQ(describe(drain()), "");
    engine::Log::setSink(nullptr);
    EXPECT_EQ(refusals, 1);
    engine::GraphicsDevice* device = platform_->platform().graphics;
    EXPECT_EQ(device->screenWidth(), 300);
    canvas_.width = 200;
    canvas_.height = 100;
    EXPECT_EQ(describe(drain()), "Resized(200x100) ");
    EXPECT_EQ(device->screenWidth(), 200);
}

// Held upright (at least as tall as wide) the app goes to the background, and comes back only
// once it is turned sideways and nothing else keeps it away (a hidden page).
TEST_F(OwnScreenTest, AWindowHeldUprightIsTheBackgroundWhereAskedFor) {
    struct Step {
        const char* name;
        int width = 0, height = 0;  // the window made this size, or an event when 0
        Uint8 event = 0;
        const char* expected;
    };
    const Step steps[] = {
        {"turned upright", 320, 600, 0, "Resized(320x600) Background "},
        {"hidden while upright", 0, 0, SDL_WINDOWEVENT_HIDDEN, ""},
        {"shown again, still upright", 0, 0, SDL_WINDOWEVENT_SHOWN, ""},
        {"turned sideways", 640, 360, 0, "Resized(640x360) Foreground "},
        {"hidden", 0, 0, SDL_WINDOWEVENT_HIDDEN, "Background "},
        {"turned upright while hidden", 400, 400, 0, "Resized(400x400) "},
        {"turned sideways while hidden", 640, 360, 0, "Resized(640x360) "},
        {"shown", 0, 0, SDL_WINDOWEVENT_SHOWN, "Foreground "},
    };
    open(false, true);
    EXPECT_EQ(describe(drain()), "");
    for (const Step& step : steps) {
        if (step.width) SDL_SetWindowSize(window_, step.width, step.height);
        else push(windowEvent(step.event));
        EXPECT_EQ(describe(drain()), step.expected) << step.name;
    }
    // A touch going on when the device is turned upright is cancelled, as when the app leaves.
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = e.tfinger.y = 0.5f;
    push(e);
    SDL_SetWindowSize(window_, 320, 600);
    EXPECT_EQ(describe(drain()), "TouchBegan(160,300) Resized(320x600) TouchCancelled Background ");
}

TEST_F(OwnScreenTest, AWindowOpenedUprightStartsInTheBackgroundAndOthersNever) {
    open(true, true, 320, 640);
    EXPECT_EQ(describe(drain()), "Background ");
    platform_.reset();
    open(false, false, 320, 640);
    EXPECT_EQ(describe(drain()), "");
}

}  // namespace
