// What the renderer asks of the device: one submission per run of quads that share a texture
// and blend mode, the blend mode chosen from opacity, and design points mapped onto target pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "engine_fixture.h"
#include "recording_platform.h"

using namespace engine;
using enginetest::RecordingPlatform;

namespace {

// A sprite on a texture of the recording device (no pixels anywhere: only the calls count).
Sprite* spriteOn(GraphicsDevice& device, int w, int h, bool opaque) {
    // The opaque flag comes from the caller and is not derived from the pixels, which are all 255
    // either way. Each call makes a texture of its own, so two sprites from here cannot share a
    // run.
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(std::size_t(w) * h * 4, 255);
    image.opaque = opaque;
    Texture* texture = Texture::create(device.createTexture(image), w, h, opaque);
    return Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

}  // namespace

class RendererTest : public enginetest::EngineTest {};

TEST_F(RendererTest, HundredsOfStampsIntoACanvasCostOneSubmission) {
    // Must come before anything that creates a texture, since it installs the device those
    // textures are made on.
    RecordingPlatform platform;
    RenderTexture* canvas = RenderTexture::create(1024, 576);
    Sprite* stamp = spriteOn(platform.device, 40, 40, false);
    Renderer& renderer = director().renderer();
    // Clears the count after the set-up, so that it covers the stamps alone.
    renderer.resetSubmissions();
    canvas->begin();
    // One sprite is moved, turned and tinted again for each stamp, so its state has to be captured
    // at drawNode and not when the batch is sent. None of these changes may break the run.
    for (int i = 0; i < 500; ++i) {
        stamp->setPosition(float(i), float(i % 300));
        stamp->setRotation(float(i * 7));
        // The cast wraps above 255, so stamp 300 gets a green of 44; the value only has to vary.
        stamp->setColor(Color3B{255, std::uint8_t(i), 0});
        canvas->drawNode(stamp);
    }
    // Sends the run still waiting, so the device's list is read after this.
    canvas->end();
    const auto draws = platform.device.draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(renderer.submissions(), 1u);
    EXPECT_EQ(draws[0].quads.size(), 500u);
    EXPECT_EQ(draws[0].target, canvas->getSpriteFrame()->texture()->handle());
}

TEST_F(RendererTest, ARunBreaksWhereTheTextureOrBlendModeChanges) {
    RecordingPlatform platform;
    RenderTexture* canvas = RenderTexture::create(64, 64);
    // Both start opaque and unblended, so the first break can come only from the change of
    // texture.
    Sprite* a = spriteOn(platform.device, 4, 4, true);
    Sprite* b = spriteOn(platform.device, 4, 4, true);
    canvas->begin();
    canvas->drawNode(a);
    canvas->drawNode(a);
    canvas->drawNode(b);
    a->setOpacity(128);  // same texture, now blended
    // These two share a texture with the first run but come after b. Joining them to that run
    // would draw them beneath b, so the sequence a a, b, a a has to stay three submissions.
    canvas->drawNode(a);
    canvas->drawNode(a);
    canvas->end();
    const auto draws = platform.device.draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].quads.size(), 2u);
    EXPECT_EQ(draws[1].texture, b->getSpriteFrame()->texture()->handle());
    EXPECT_EQ(draws[2].quads.size(), 2u);
    EXPECT_EQ(draws[2].blend, BlendMode::Alpha);
}

TEST_F(RendererTest, OnlyOpaquePicturesShownFullyOpaqueSkipBlending) {
    RecordingPlatform platform;
    struct Case {
        const char* what;
        // A function instead of a ready node, so that each node is made inside the loop, just
        // before it is drawn. The faded case uses 254 because a single step below 255 already
        // calls for blending.
        std::function<Node*()> make;
        BlendMode expected;
    } cases[] = {
        {"opaque picture", [&] { return spriteOn(platform.device, 4, 4, true); }, BlendMode::None},
        {"opaque picture, faded", [&] { Node* n = spriteOn(platform.device, 4, 4, true); n->setOpacity(254); return n; },
         BlendMode::Alpha},
        {"picture with alpha", [&] { return spriteOn(platform.device, 4, 4, false); }, BlendMode::Alpha},
        {"solid box", [] { return ColorLayer::create({1, 2, 3, 255}, 10, 10); }, BlendMode::None},
        {"see-through box", [] { return ColorLayer::create({1, 2, 3, 128}, 10, 10); }, BlendMode::Alpha},
        {"canvas", [] { return RenderTexture::create(8, 8); }, BlendMode::Alpha},
        {"canvas declared opaque", [] { RenderTexture* rt = RenderTexture::create(8, 8); rt->setOpaque(true); return rt; },
         BlendMode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTexture* target = RenderTexture::create(16, 16);
        Node* node = c.make();
        // Started after the target and the node exist, so that the list holds only what the next
        // call draws.
        platform.device.startRecording();
        // Drawn without begin and end: a lone drawNode has to submit by itself, as the list is
        // read straight afterwards.
        target->drawNode(node);
        const auto draws = platform.device.draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].blend, c.expected);
    }
}

TEST_F(RendererTest, DesignPointsMapOntoScreenPixelsWithIndependentScales) {
    RecordingPlatform platform(2048, 288);
    View* view = View::create("test", 2048, 288);  // twice as wide, half as tall as the design
    view->setDesignResolution(1024, 576, ScalePolicy::Stretch);
    // The view has to be in place before the scene runs, because its scales, 2 across and 0.5
    // down, decide where the quad lands.
    director().setView(view);
    Scene* scene = Scene::create();
    Sprite* sprite = spriteOn(platform.device, 10, 20, false);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    sprite->setColor({10, 20, 30});
    sprite->setOpacity(40);
    scene->addChild(sprite);
    director().runFirstScene(scene);
    director().frame(enginetest::kFrame);

    const auto draws = platform.device.draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(platform.device.presents(), 1);
    const auto& quads = draws[0].quads;
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].upright);
    // One quad over x 200..220 and, y down, 288 - 120/2 .. 288 - 100/2.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Goes over all four corners, so the bounds do not depend on which corner is which. Opacity 40
    // arrives as the alpha of every vertex, and the colour is passed on unmultiplied.
    for (const Vertex& p : {quads[0].tl, quads[0].tr, quads[0].bl, quads[0].br}) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        EXPECT_EQ((std::array<int, 4>{p.r, p.g, p.b, p.a}), (std::array<int, 4>{10, 20, 30, 40}));
        // The top of the picture (v = 0) is at the top of the screen rectangle.
        EXPECT_EQ(p.v, p.y == 228 ? 0.0f : 1.0f);
        EXPECT_EQ(p.u, p.x == 200 ? 0.0f : 1.0f);
    }
    // Exact comparison is possible because doubling and halving these whole coordinates loses
    // nothing in a float.
    EXPECT_EQ(minX, 200);
    EXPECT_EQ(maxX, 220);
    EXPECT_EQ(minY, 228);
    EXPECT_EQ(maxY, 238);
}

TEST_F(RendererTest, AQuadIsUprightUnlessItsNodeIsTurned) {
    // Upright quads reach the screen as plain copies, so the flag decides how a picture is drawn.
    RecordingPlatform platform;
    // Upright means that the picture's rows still run along the screen's rows. A half turn keeps
    // that and counts as upright though the picture stands on its head; a quarter turn does not,
    // although its edges are parallel to the screen's.
    const struct {
        const char* what;
        float rotation, scaleX, scaleY;
        bool upright;
    } cases[] = {
        {"as it is", 0, 1, 1, true},
        {"scaled unevenly", 0, 2.5f, 0.5f, true},
        {"mirrored both ways", 0, -1, -1, true},
        {"turned by a whole turn (its sine not quite zero)", 360, 1, 1, true},
        {"turned upside down", 180, 1, 1, true},
        {"turned a little", 0.5f, 1, 1, false},
        {"turned by 30 degrees", 30, 1, 1, false},
        {"turned by a quarter", 90, 1, 1, false},
        {"squashed flat", 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTexture* target = RenderTexture::create(256, 256);
        Sprite* sprite = spriteOn(platform.device, 40, 20, false);
        sprite->setPosition(128, 128);
        sprite->setRotation(c.rotation);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        platform.device.startRecording();
        target->drawNode(sprite);
        const auto draws = platform.device.draws();
        // With no height the quad has no area, so the test accepts either outcome and skips the
        // checks that expect exactly one quad.
        if (c.scaleY == 0) {
            // Nothing to cover: drawn as no quad, or as one that is not upright.
            for (const auto& draw : draws)
                for (const Quad& q : draw.quads) EXPECT_FALSE(q.upright);
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].quads.size(), 1u);
        EXPECT_EQ(draws[0].quads[0].upright, c.upright);
    }
}
