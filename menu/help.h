#pragma once
// The help pages: three full-screen pages side by side on a strip, turned by swiping sideways,
// three dots that mark the page on show, and a close button back to the title.

#include <vector>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class Help : public engine::Layer {
public:
    // A new scene holding a new help layer, on the first page.
    static engine::Scene* createScene();
    // Builds the strip with its pages, the dots and the close button.
    bool init() override;
    // Keeps where the touch began; the close button returns to the title at once.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // A sideways swipe of more than 30 points turns one page, while the strip is at rest.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key returns to the title.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Lights the dot of the page on show and puts the others out.
    void setdian();

    // Where things stand, for tests.
    int pageIndex() const { return page_; }
    engine::Node* pageStrip() const { return strip_; }
    const std::vector<engine::Sprite*>& dots() const { return dots_; }
    engine::Sprite* closeButton() const { return close_; }

private:
    int page_ = 0;
    engine::Node* strip_ = nullptr;
    std::vector<engine::Sprite*> dots_;
    engine::Sprite* close_ = nullptr;
    engine::Vec2 touchStart_;
    engine::Vec2 touchEnd_;
};
