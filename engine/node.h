#pragma once
// The scene-graph node: transform, look, children, actions and timers.

#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    // A new autoreleased empty node.
    static Node* create();
    // Set-up hook; subclasses call the base first. Returns false on failure.
    virtual bool init();

    // --- transform; position is the anchor point's place in the parent ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor in fractions of the content size; (0.5, 0.5) is the centre.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s);
    Size getContentSize() const { return size_; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Clockwise degrees about the anchor point.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- look ---
    // 0 invisible .. 255 opaque; applies to this node's own drawing.
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Tint: each colour channel of the drawing is multiplied by channel / 255.
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- identity ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }

    // --- children; equal z-orders draw in the order they were added ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    // Removes the child, stopping its actions and timers (and its subtree's).
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    // The children in the order they were added (drawing never reorders this list).
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // --- spaces ---
    // This node's content space to its parent's space.
    Affine nodeToParentTransform() const;
    // This node's content space to the scene's (design) space.
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle transformed into the parent's space (axis-aligned box).
    Rect getBoundingBox() const;

    // --- actions (the node keeps running them until they finish or it leaves) ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // --- timers, owned by this node and dropped when it leaves the scene ---
    // Runs fn once after `delay` seconds. A timer with the same key that is still waiting stays the only one.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    // Runs fn every frame with the frame's elapsed time.
    void schedule(std::function<void(float)> fn, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAll();

    // --- life in a running scene ---
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // Draws this node and its subtree, children with negative z first.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    // Draws this node alone; the base node draws nothing.
    virtual void draw(Renderer& renderer, const Affine& nodeToWorld);

protected:
    Node();
    ~Node() override;
    // Brings the drawing order (children by z, then arrival) up to date before drawing or hit order.
    void sortChildren();
    // The children in drawing order, bottom first; valid after sortChildren().
    const std::vector<Node*>& childrenInDrawingOrder() const { return drawOrder_; }

private:
    friend class EventDispatcher;  // walks the running scene in drawing order
    friend class Director;         // cleans up a scene that leaves
    // Stops this subtree's actions, timers and listeners for good (it left the scene).
    void cleanup();

    Vec2 position_{0, 0};
    Vec2 anchor_{0, 0};
    Size size_{0, 0};
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    Color3B color_ = Color3B::WHITE;
    int tag_ = -1;
    std::string name_;
    int z_ = 0;
    std::uint64_t arrival_ = 0;
    bool running_ = false;
    bool childrenDirty_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> drawOrder_;  // children_ sorted by (z, arrival); rebuilt when childrenDirty_
};

}  // namespace engine
