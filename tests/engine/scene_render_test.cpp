// The scene graph drawn by the real SDL software renderer and read back: drawing order, clockwise
// turns, nested transforms, colour boxes, an opaque canvas, labels, missing images, and the
// texture cache following a picture that is replaced or deleted.
#include <gtest/gtest.h>

#include <string>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

using namespace engine;
using testsupport::Harness;
using testsupport::pixelAt;

namespace {

// All have full alpha, so sprites made from them cover what lies beneath completely.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A PNG of one colour in the harness's data directory; returns its full path.
std::string solidFile(Harness& h, const std::string& name, int w, int ht, Color4B colour) {
    // The name is the file's identity within one harness: writing the same name again replaces the
    // earlier picture.
    const std::string path = h.dataDir() + name;
    EXPECT_TRUE(h.savePng(testsupport::solidImage(w, ht, colour), path));
    return path;
}

// The screen pixel under a design point (1024x576 screen: one pixel a point, y flipped).
Color4B screenAt(const Image& screen, float x, float y) { return pixelAt(screen, int(x), int(575 - y)); }

// Used in failure messages and also to compare colours exactly, alpha included.
std::string text(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Compares red, green and blue only; alpha is ignored. The channels are widened to int before the
// subtraction, so a negative difference is handled properly.
bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A scene holding a layer, a black full-screen background first.
Layer* sceneWithBackground(Harness& h, Scene*& scene) {
    // The scene is handed back through the reference and the layer as the result. Callers fill the
    // layer first and start the harness with the scene afterwards.
    scene = Scene::create();
    scene->setName("Test");
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // Sprites are placed by their centre, so this picture, as large as the screen, covers it
    // exactly from (512, 288). Being first at z 0, it lies under everything added later at z 0 or
    // above.
    Sprite* background = Sprite::create(solidFile(h, "black.png", 1024, 576, kBlack));
    background->setPosition(512, 288);
    layer->addChild(background, 0);
    return layer;
}

// A point in design coordinates, y up, and the colour the screen should show there.
struct Probe {
    const char* what;
    Vec2 at;
    Color4B expected;
};

// The tolerance applies to each channel separately; the default of 0 demands the exact colour.
// Tests that blend pass 2 to allow for rounding.
void expectScreen(const Image& screen, std::initializer_list<Probe> probes, int tolerance = 0) {
    for (const Probe& p : probes) {
        const Color4B got = screenAt(screen, p.at.x, p.at.y);
        EXPECT_TRUE(near(got, p.expected, tolerance)) << p.what << " at (" << p.at.x << ", " << p.at.y << "): got "
                                                      << text(got) << ", expected " << text(p.expected);
    }
}

}  // namespace

TEST(SceneRender, EqualZDrawsInTheOrderAddedAndZDecidesOtherwise) {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = sceneWithBackground(h, scene);
    // Added first but with the highest z: on top of everything.
    Sprite* white = Sprite::create(solidFile(h, "white.png", 20, 20, kWhite));
    white->setPosition(175, 200);
    layer->addChild(white, 5);
    const char* names[] = {"red.png", "green.png", "blue.png"};
    const Color4B colours[] = {kRed, kGreen, kBlue};
    // The squares cover x 150..250, 200..300 and 250..350, all at y 150..250. A probe at x 225
    // therefore lies in both red and green, and one at 275 in both green and blue.
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create(solidFile(h, names[i], 100, 100, colours[i]));
        s->setPosition(200.0f + 50 * i, 200);  // each overlaps the one before by half
        layer->addChild(s, 1);
    }
    // Added last with z below the others: under them, above the background (z 0, added earlier).
    Sprite* yellow = Sprite::create(solidFile(h, "yellow.png", 100, 100, kYellow));
    // Covers x 200..300 and y 90..190, so it shares y 150..190 with the squares: the probe at y
    // 170 must show green and the one at y 120 yellow.
    yellow->setPosition(250, 140);
    layer->addChild(yellow, 0);
    h.start(scene);

    expectScreen(h.screen(), {{"red alone", {160, 230}, kRed},
                              {"green over red", {225, 200}, kGreen},
                              {"blue over green", {275, 200}, kBlue},
                              {"green over yellow", {225, 170}, kGreen},
                              {"yellow over the background", {225, 120}, kYellow},
                              {"white, first added, highest z", {175, 200}, kWhite},
                              {"background", {600, 400}, kBlack}});
}

TEST(SceneRender, RotationTurnsClockwiseAndChildrenFollowTheirParent) {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = sceneWithBackground(h, scene);
    const std::string red = solidFile(h, "bar.png", 100, 10, kRed);
    // A bar anchored at its left end, turned a quarter clockwise: it points straight down.
    Sprite* down = Sprite::create(red);
    // The anchor is the middle of the left end, so the bar swings about that end while its
    // position stays put.
    down->setAnchorPoint({0, 0.5f});
    down->setPosition(200, 400);
    down->setRotation(90);
    layer->addChild(down, 1);
    // Turned 30 degrees clockwise: it points right and down.
    Sprite* slope = Sprite::create(red);
    slope->setAnchorPoint({0, 0.5f});
    slope->setPosition(500, 400);
    // Half way along is 50 points from the anchor: 50 cos 30 = 43.3 to the right and 50 sin 30 =
    // 25 down, which gives the probe at (543.3, 375). Its mirror image at y 425 must stay black,
    // which catches a turn the wrong way.
    slope->setRotation(30);
    layer->addChild(slope, 1);
    // A parent doubled and turned a quarter; its child 20 points to its right ends up 40 below it.
    Node* parent = Node::create();
    parent->setPosition(800, 300);
    parent->setScale(2);
    parent->setRotation(90);
    layer->addChild(parent, 1);
    Sprite* child = Sprite::create(solidFile(h, "green.png", 10, 10, kGreen));
    child->setPosition(20, 0);
    parent->addChild(child);
    // The point (5, 5) is the middle of the 10 by 10 picture and so matches the child's position
    // (20, 0) in the parent. Doubled it is (40, 0), turned clockwise (0, -40), moved (800, 260).
    const Vec2 childCentre = child->convertToWorldSpace({5, 5});
    EXPECT_NEAR(childCentre.x, 800, 1e-3);
    EXPECT_NEAR(childCentre.y, 260, 1e-3);
    h.start(scene);

    // The child grows from 10 to 20 points across, reaching 10 to each side of (800, 260). The
    // probe 8 points off the centre would miss it if the parent's scale were not passed on, since
    // it would then reach only 5.
    expectScreen(h.screen(), {{"quarter turn, half way down", {200, 350}, kRed},
                              {"quarter turn, nothing above", {200, 450}, kBlack},
                              {"quarter turn, nothing to the right", {250, 400}, kBlack},
                              {"thirty degrees, half way", {543.3f, 375}, kRed},
                              {"thirty degrees, not upward", {543.3f, 425}, kBlack},
                              {"child of the turned parent", {800, 260}, kGreen},
                              {"child scaled with its parent", {800 + 8, 260 - 8}, kGreen},
                              {"not where the child would be unturned", {840, 300}, kBlack}});
}

TEST(SceneRender, ColourBoxesSitOnTheirBottomLeftCornerWithTheirAlpha) {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = sceneWithBackground(h, scene);
    Sprite* white = Sprite::create(solidFile(h, "white.png", 400, 300, kWhite));
    white->setPosition(300, 200);  // x 100..500, y 50..350
    layer->addChild(white, 1);
    // Alpha 128 leaves 127 parts of 255 of what lies beneath: over white, green and blue come to
    // 127 while red stays full; over black, red is 128. The box straddles the white picture's left
    // edge at x 100, so one box shows both results.
    layer->addChild(ColorLayer::create({255, 0, 0, 128}, 200, 100), 2);  // at the origin: x 0..200, y 0..100
    ColorLayer* solid = ColorLayer::create({0, 0, 255, 255}, 50, 50);
    // Covers 300..350 both ways. Were it placed by its centre like a sprite, it would end at 325
    // and the probe at (348, 348) would find white.
    solid->setPosition(300, 300);
    layer->addChild(solid, 2);
    h.start(scene);

    expectScreen(h.screen(),
                 {{"half red over white", {150, 75}, {255, 127, 127, 255}},
                  {"half red over black", {50, 75}, {128, 0, 0, 255}},
                  {"right of the box", {210, 75}, kWhite},
                  {"above the box", {150, 110}, kWhite},
                  {"solid box from its corner", {301, 301}, kBlue},
                  {"solid box, far corner", {348, 348}, kBlue},
                  {"past the solid box", {352, 340}, kWhite}},
                 2);
}

TEST(SceneRender, ACanvasDeclaredOpaqueIsShownWithoutBlending) {
    // A canvas whose pixels carry alpha below 255 (as blending onto a target leaves them): drawn
    // opaque it shows its colour as it is; drawn blended it would darken over black.
    struct Case { const char* what; bool opaque; Color4B expected; } cases[] = {
        {"opaque", true, {10, 200, 30, 255}},
        {"blended", false, {4, 78, 12, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a harness of its own, so the second starts with a fresh scene and screen.
        Harness h;
        Scene* scene = nullptr;
        Layer* layer = sceneWithBackground(h, scene);
        RenderTexture* canvas = RenderTexture::create(64, 64);
        // The clear stores alpha 100 in the pixels as given. Blended over black, each channel is
        // then scaled by 100/255: 200 becomes 78, 10 becomes 4 and 30 becomes 12, which are the
        // expected values of the second case.
        canvas->clear({10, 200, 30, 100});
        canvas->setOpaque(c.opaque);
        canvas->setPosition(512, 288);
        layer->addChild(canvas, 1);
        h.start(scene);
        expectScreen(h.screen(), {{"canvas middle", {512, 288}, c.expected}}, 2);
    }
}

TEST(SceneRender, StampsIntoACanvasAreOneSubmissionAndAllLand) {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = sceneWithBackground(h, scene);
    RenderTexture* canvas = RenderTexture::create(1024, 576);
    canvas->setPosition(512, 288);
    canvas->clear(kWhite);
    canvas->setOpaque(true);
    layer->addChild(canvas, 1);
    h.start(scene);

    // The picture is white because the node's colour multiplies the pixels: white times the tint
    // is the tint itself, so the probes can ask for it exactly.
    Sprite* dot = Sprite::create(solidFile(h, "dot.png", 6, 6, kWhite));
    dot->setColor({166, 82, 231});
    Renderer& renderer = Director::instance().renderer();
    // Reset after the scene has started, so that the submissions spent on drawing the scene are
    // not counted with the stamps.
    renderer.resetSubmissions();
    canvas->begin();
    for (int i = 0; i < 300; ++i) {
        // Each stamp moves 3 right and 1 up. Stamp 150 lands at (470, 250) and the last, number
        // 299, at (917, 399), so the three probes cover the start, middle and end of the batch.
        dot->setPosition(20.0f + 3 * i, 100.0f + i);
        canvas->drawNode(dot);
    }
    canvas->end();
    EXPECT_EQ(renderer.submissions(), 1u);
    // The canvas changed after the scene was started, so another frame has to be drawn before the
    // screen shows the stamps.
    h.frames(1);
    expectScreen(h.screen(), {{"first stamp", {20, 100}, {166, 82, 231, 255}},
                              {"middle stamp", {20 + 3 * 150, 250}, {166, 82, 231, 255}},
                              {"last stamp", {20 + 3 * 299, 399}, {166, 82, 231, 255}},
                              {"between the strokes", {20, 300}, kWhite}});
}

TEST(SceneRender, LabelsTakeTheirNodeColour) {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = sceneWithBackground(h, scene);
    Label* label = Label::createWithSystemFont("Hello 再按一次", "Arial", 40);
    // Checks that the text was laid out at all; with an empty box the pixel loop below would find
    // no wrong colour and prove nothing.
    ASSERT_GT(label->getContentSize().width, 40);
    label->setPosition(512, 288);
    label->setColor({255, 0, 0});
    layer->addChild(label, 1);
    h.start(scene);
    const Image screen = h.screen();
    const Rect box = label->getBoundingBox();
    int ink = 0, wrongColour = 0;
    // Visits every whole point of the label's box. Smoothed glyph edges over black give darker
    // reds, which count neither as ink nor as wrong. A label drawn in white would raise green and
    // blue and be counted as wrong.
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
            const Color4B c = screenAt(screen, float(x), float(y));
            if (c.r > 200) ++ink;
            if (c.g > 8 || c.b > 8) ++wrongColour;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(wrongColour, 0);
}

TEST(SceneRender, AMissingImageIsAnEmptySpriteReportedOnce) {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = sceneWithBackground(h, scene);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create("no-such-picture.png");
        // A missing file still gives a usable sprite, only without size, so callers can place it
        // and add it without a null check.
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
        s->setPosition(100, 100);
        layer->addChild(s, 1);
    }
    // These two calls report failure by returning null, unlike Sprite::create, so their callers
    // have to test the result.
    EXPECT_EQ(Sprite::createIfLoads("no-such-picture.png", Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(SpriteFrame::create("no-such-picture.png", Rect(0, 0, 10, 10)), nullptr);
    h.start(scene);
    // The same name was asked for five times, three times as a sprite and once by each of the two
    // calls above, yet it is logged once.
    EXPECT_EQ(h.count("log", "text", "missing image: no-such-picture.png"), 1);
    expectScreen(h.screen(), {{"nothing drawn", {100, 100}, kBlack}});
}

TEST(SceneRender, APictureReplacedOrDeletedUnderItsNameIsNotShownFromTheCache) {
    Harness h;
    FileUtils& files = FileUtils::instance();
    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves only
    // this lambda, and the test goes on after it.
    auto writePicture = [&](Color4B colour) {
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(platform().images->encodePng(testsupport::solidImage(8, 8, colour), png));
        ASSERT_TRUE(files.writeFileAtomically("5.png", png.data(), png.size()));
    };
    // Draws into a small canvas and reads that back, so no scene has to run. Centred at (4, 4),
    // the 8 by 8 sprite covers the canvas completely.
    auto shownColour = [&](Sprite* sprite) {
        RenderTexture* rt = RenderTexture::create(8, 8);
        sprite->setPosition(4, 4);
        rt->drawNode(sprite);
        return pixelAt(rt->readPixels(), 4, 4);
    };
    // The picture is written under its bare name but loaded by full path, so the cache has to
    // recognise both as the same file.
    const std::string path = files.getWritablePath() + "5.png";
    writePicture(kRed);
    EXPECT_EQ(text(shownColour(Sprite::create(path))), text(kRed));
    // Same name and same size as before, so a cache that looked only at those would still hand out
    // the red picture.
    writePicture(kBlue);
    EXPECT_EQ(text(shownColour(Sprite::create(path))), text(kBlue));
    Sprite* cropped = Sprite::createIfLoads(path, Rect(0, 0, 8, 8));
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(text(shownColour(cropped)), text(kBlue));
    ASSERT_TRUE(files.removeWritableFile("5.png"));
    // The texture was loaded a moment ago, but with its file gone the cache must not serve it:
    // null here, and an empty sprite from Sprite::create.
    EXPECT_EQ(Sprite::createIfLoads(path, Rect(0, 0, 8, 8)), nullptr);
    EXPECT_EQ(Sprite::create(path)->getContentSize(), Size(0, 0));
}
