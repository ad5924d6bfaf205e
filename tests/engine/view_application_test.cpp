// The stretch from screen pixels to the design space, and the one registered application object.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/application.h"
#include "engine/view.h"
#include "engine_fixture.h"

using namespace engine;

// Maps pixels of differently sized screens onto a 1024 by 576 design space, then follows which
// object Application::instance() returns as applications come and go. The mapping cases are a
// table run through one loop, with a new view for each. The application test uses no fixture and
// needs that no application is alive when it starts.
class ViewTest : public enginetest::EngineTest {};

TEST_F(ViewTest, ScreenPointsStretchOntoTheDesignSpaceWithIndependentScales) {
    struct Case {
        const char* what;
        int w, h;
        Vec2 pixel, design;
    } cases[] = {
        {"design size", 1024, 576, {0, 0}, {0, 576}},
        {"design size, bottom-right", 1024, 576, {1024, 576}, {1024, 0}},
        {"twice as large", 2048, 1152, {1024, 576}, {512, 288}},
        {"4:3, taller than the design", 800, 600, {400, 150}, {512, 432}},
        {"very wide", 2560, 576, {640, 288}, {256, 288}},
    };
    // Each axis has its own scale, and y is flipped because design space counts from the bottom.
    // For 800 by 600, pixel (400, 150) gives x = 400 * 1024 / 800 = 512 and y = 576 - 150 * 576 /
    // 600 = 432.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View* view = View::create("test", c.w, c.h);
        view->setDesignResolution(1024, 576, ScalePolicy::Stretch);
        const Vec2 p = view->screenToDesign(c.pixel.x, c.pixel.y);
        EXPECT_NEAR(p.x, c.design.x, 1e-3);
        EXPECT_NEAR(p.y, c.design.y, 1e-3);
    }
    View* resized = View::create("test", 1024, 576);
    // The scale must follow the new width: 256 of 512 pixels is halfway, so 512 of 1024.
    resized->setScreenSize(512, 576);
    EXPECT_NEAR(resized->screenToDesign(256, 0).x, 512, 1e-3);
}

namespace {
class TestApp : public Application {
public:
    bool launchFinished() override { return true; }
    void enteredBackground() override {}
    void willEnterForeground() override {}
};
}  // namespace

TEST(ApplicationTest, TheNewestObjectIsRegisteredUntilItGoes) {
    EXPECT_EQ(Application::instance(), nullptr);
    {
        auto first = std::make_unique<TestApp>();
        EXPECT_EQ(Application::instance(), first.get());
        auto second = std::make_unique<TestApp>();  // tests make one after another
        EXPECT_EQ(Application::instance(), second.get());
        first.reset();  // an older one going does not unregister the newer
        EXPECT_EQ(Application::instance(), second.get());
        const ContextAttributes& a = second->contextAttributes();
        EXPECT_EQ((std::array<int, 6>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
                  (std::array<int, 6>{8, 8, 8, 8, 24, 8}));
    }
    // Destroying the registered object must clear the pointer, or instance() would return a dead
    // one.
    EXPECT_EQ(Application::instance(), nullptr);
}
