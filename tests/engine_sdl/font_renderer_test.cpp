// Labels' text through fontconfig and SDL_ttf: Latin and Chinese both give visible white pixels.

#include <gtest/gtest.h>

#include "engine/sdl/sdl_platform.h"
#include "tests/support/image_compare.h"

namespace {

class FontRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform_ = engine::sdl::SdlPlatform::createHeadless(8, 8, false).release(); }
    static void TearDownTestSuite() {
        delete platform_;
        platform_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(platform_, nullptr);
        fonts_ = platform_->platform().fonts;
    }
    static engine::sdl::SdlPlatform* platform_;
    engine::FontRenderer* fonts_ = nullptr;
};

engine::sdl::SdlPlatform* FontRendererTest::platform_ = nullptr;

struct InkCount {
    int inked = 0;      // pixels with any coverage
    int notWhite = 0;   // of those, pixels whose colour is not white
};

InkCount countInk(const engine::Image& image) {
    InkCount n;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            if (p[3] == 0) continue;
            ++n.inked;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++n.notWhite;
        }
    return n;
}

TEST_F(FontRendererTest, LatinAndChineseTextRenderWhiteInk) {
    struct Case {
        const char* text;
        float size;
    };
    // The title's tip is Chinese: a Latin-only match for "Arial" would render it blank.
    const Case cases[] = {{"Crayonbox", 24}, {"再次点击退出", 30}, {"mixed 再次 text", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Image image;
        ASSERT_TRUE(fonts_->render(c.text, "Arial", c.size, image));
        EXPECT_GT(image.width, int(c.size));
        EXPECT_GE(image.height, int(c.size));
        InkCount ink = countInk(image);
        // Glyphs cover a good part of the line, and only with white.
        EXPECT_GT(ink.inked, image.width * image.height / 10);
        EXPECT_EQ(ink.notWhite, 0);
    }
}

TEST_F(FontRendererTest, ChineseGlyphsAreDrawnNotBoxes) {
    // Six different characters must not all look the same (missing glyphs draw one box each).
    engine::Image one, other;
    ASSERT_TRUE(fonts_->render("再", "Arial", 30, one));
    ASSERT_TRUE(fonts_->render("出", "Arial", 30, other));
    ASSERT_EQ(one.height, other.height);
    EXPECT_NE(one.pixels, other.pixels);
}

TEST_F(FontRendererTest, BiggerSizeGivesTallerLinesAndEmptyTextGivesNoPixels) {
    engine::Image small, big, empty;
    ASSERT_TRUE(fonts_->render("Aa", "Arial", 12, small));
    ASSERT_TRUE(fonts_->render("Aa", "Arial", 48, big));
    EXPECT_GT(big.height, small.height * 3);
    ASSERT_TRUE(fonts_->render("", "Arial", 20, empty));
    EXPECT_TRUE(empty.empty());
}

}  // namespace
