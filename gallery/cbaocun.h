#pragma once
// The gallery: every saved picture as a framed thumbnail in one row that the player drags
// sideways; a tap on a thumbnail opens that picture in the viewer.

#include <vector>

#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class Cbaocun : public engine::Layer {
public:
    // A new gallery scene, listing the saved pictures afresh.
    static engine::Scene* createScene();
    // Registers the listeners and builds the background, the return button and the thumbnails.
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key leads to the mode selection.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Adds the background and the return button.
    void addbg();
    // Lists the saved pictures and builds one framed thumbnail for each, in their home row.
    void addclipnode();

private:
    // Puts the frame at list index i (from 0) at its place in the home row.
    void placeHome(std::size_t i);
    float frameWidth() const;
    // Gives the frames on or near the screen their pictures and takes them from frames far
    // away. A picture that turns out not to load takes its frame out of the row, which closes up.
    void showNearPictures();

    // The frames in ascending picture number; held for as long as the layer lives.
    std::vector<engine::RefPtr<engine::Sprite>> thumbnails_;
    engine::Vec2 touchStart_;
    bool moved_ = false;
    bool empty_ = false;
    engine::Sprite* returnButton_ = nullptr;
};
