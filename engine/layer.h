#pragma once
// A full-screen node with the single-touch and key hooks that scenes override, and a
// solid-colour box.

#include "engine/node.h"

namespace engine {

class Touch;
class Event;
enum class KeyCode : int;

class Layer : public Node {
public:
    static Layer* create();
    // Takes the design size as content size, anchor at the origin.
    bool init() override;

    // Single-touch hooks; a scene connects its listener to them. Began answers whether the
    // layer claims the touch (only a claimed touch delivers its moves and its end).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A released key (the back key among them); a layer that does nothing with keys leaves it.
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer() = default;
};

// A solid-colour rectangle placed by its bottom-left corner (anchor at the origin).
class ColorLayer : public Layer {
public:
    // Colour with its opacity in a; the box is width by height points.
    static ColorLayer* create(Color4B colour, float width, float height);
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    ColorLayer() = default;
};

}  // namespace engine
