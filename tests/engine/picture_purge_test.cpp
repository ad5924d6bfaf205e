// What the engine lets go of to keep memory low: at a scene change and when a scene asks, the
// pictures nothing shows any more go, and those still shown stay, the next scene's included.
#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

using namespace engine;
using testsupport::Harness;

namespace {

std::string writePicture(Harness& h, const std::string& name, Color4B colour) {
    const std::string path = h.dataDir() + name;
    EXPECT_TRUE(h.savePng(testsupport::solidImage(16, 16, colour), path));
    return path;
}

Scene* sceneShowing(const std::vector<std::string>& files, std::vector<Sprite*>& shown) {
    Scene* scene = Scene::create();
    shown.clear();
    for (const std::string& file : files) {
        Sprite* sprite = Sprite::create(file);
        scene->addChild(sprite);
        shown.push_back(sprite);
    }
    return scene;
}

TEST(PicturePurge, PicturesGoOnceNothingShowsThemAndStayWhileShown) {
    Harness h;
    const std::string a = writePicture(h, "a.png", {255, 0, 0, 255});
    const std::string b = writePicture(h, "b.png", {0, 255, 0, 255});
    const std::string c = writePicture(h, "c.png", {0, 0, 255, 255});
    TextureCache& cache = TextureCache::instance();
    std::vector<Sprite*> first, second;
    h.start(sceneShowing({a, b}, first));
    ASSERT_EQ(cache.size(), 2u);

    // Built while the first scene still runs: b is shared, c is new.
    Director::instance().replaceScene(sceneShowing({b, c}, second));
    h.frames(1);
    EXPECT_EQ(cache.size(), 2u) << "the old scene's own picture stayed, or the new scene's went";
    EXPECT_EQ(cache.addImage(b), second[0]->getSpriteFrame()->texture()) << "the shared picture was decoded anew";
    EXPECT_EQ(cache.addImage(c), second[1]->getSpriteFrame()->texture());

    Director::instance().purgeUnusedPictures();
    EXPECT_EQ(cache.size(), 2u) << "a picture on show was forgotten";
    second[1]->removeFromParent();
    h.frames(1);
    EXPECT_EQ(cache.size(), 2u) << "nothing but a purge forgets a picture";
    Director::instance().purgeUnusedPictures();
    EXPECT_EQ(cache.size(), 1u) << "the picture taken off the screen stayed";
    EXPECT_EQ(cache.addImage(b), second[0]->getSpriteFrame()->texture());
}

}  // namespace
