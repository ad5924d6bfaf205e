/*
 * Sizes a layer to the current view's design area and gives it touch and key hooks that do
 * nothing, so a subclass overrides just the ones it needs. ColorLayer builds on that and draws its
 * content box in its own colour and opacity.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/renderer.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(designSizeOf(Director::instance().getView()));
    setAnchorPoint(Vec2(0, 0));
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

ColorLayer* ColorLayer::create(Color4B colour, float width, float height) {
    auto* layer = new ColorLayer();
    layer->init();
    // Has to follow init, which sets the design size and would otherwise overwrite the requested
    // box.
    layer->setContentSize(Size(width, height));
    layer->setColor(Color3B{colour.r, colour.g, colour.b});
    layer->setOpacity(colour.a);
    layer->autorelease();
    return layer;
}

void ColorLayer::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const Size size = getContentSize();
    const Color3B c = getColor();
    renderer.drawSolid(Rect(0, 0, size.width, size.height), nodeToWorld, Color4B{c.r, c.g, c.b, getOpacity()});
}

}  // namespace engine
