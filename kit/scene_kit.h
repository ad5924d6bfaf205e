#pragma once
// What every scene does the same way: its factories, its listeners, the hit test,
// the image swap of pressed looks, the click sound and the change to another scene.

#include <new>
#include <string>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "kit/game_layout.h"

namespace kit {

// Layer factory: a zero-initialised layer of class L, set up by its init(); autoreleased on
// success, destroyed on failure (null).
template <class L>
L* createLayer() {
    L* layer = new (std::nothrow) L();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    if (layer) layer->release();
    return nullptr;
}

// Scene factory: a new scene named after the layer's class, holding one new layer of class L
// (tagged `layerTag` when it is not -1). Plain: the layer's plain set-up only.
template <class L>
engine::Scene* createScene(const char* className, int layerTag = -1) {
    engine::Scene* scene = engine::Scene::create();
    scene->setName(className);
    if (L* layer = createLayer<L>()) {
        if (layerTag == -1) scene->addChild(layer, 0);
        else scene->addChild(layer, 0, layerTag);
    }
    return scene;
}

// Connects the layer's touch hooks (began, moved, ended; cancelled when asked) to a new
// single-touch listener, and its key handler to a new key listener, both bound to the layer.
template <class L>
void listen(L* layer, bool withCancelled) {
    auto* touches = engine::TouchListener::create();
    touches->onTouchBegan = [layer](engine::Touch* t, engine::Event* e) { return layer->onTouchBegan(t, e); };
    touches->onTouchMoved = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchMoved(t, e); };
    touches->onTouchEnded = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
    if (withCancelled)
        touches->onTouchCancelled = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchCancelled(t, e); };
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [layer](engine::KeyCode k, engine::Event* e) { layer->onKeyReleased(k, e); };
    auto& dispatcher = engine::Director::instance().getEventDispatcher();
    dispatcher.addListener(touches, layer);
    dispatcher.addListener(keys, layer);
}

// The touch lies inside the node's bounding box in its parent's space, edges included.
bool hit(const engine::Node* button, engine::Vec2 touchLocation);

// Shows the whole of another image file on the sprite, in place: position, anchor, scale,
// z-order, tag and running actions stay; the size becomes the new image's.
void swapImage(engine::Sprite* button, const std::string& file);

// The click sound, played once.
void playClick();

// Replaces the running scene with a newly built one at the next frame.
void changeScene(engine::Scene* next);

// A sprite of an image placed at a point and added to a parent with a z-order.
engine::Sprite* addSprite(engine::Node* parent, const std::string& file, engine::Vec2 at, int z);

}  // namespace kit
