#pragma once
// The doodle: free drawing with a finger on a sheet of paper lying on one of four background
// pictures. The background, the paper and every stroke live as pixels in one canvas texture;
// around it sit the palette, the size slider, the clear, background, save and return buttons.

#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/touch.h"
#include "kit/game_layout.h"

class Ctuya : public engine::Layer {
public:
    // A new scene holding a new doodle layer.
    static engine::Scene* createScene();
    // Makes the canvas with the remembered background and the paper, and the controls around it.
    bool init() override;
    // Routes the touch to the background button, the open chooser's thumbnails (which take the
    // touch for themselves and do not claim it), the knob, clear, the palette, save and return.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Moves the knob while it is dragged, and stamps the movement when both its ends are on the paper.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // Takes the brush scale from the knob and raises the pressed buttons.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key returns to the mode selection at once.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Draws the paper into the canvas, then builds the slider, the palette and the buttons.
    void addzhi();
    // Chooses the palette entries under the touch point (only below y 200); the last one wins.
    void setselecthuabi();
    // Every palette entry back to its raised look.
    void allhuabirecover();
    // Opens the background chooser when it is closed, closes it when it is open.
    void changebg();
    // Flies a tilted copy of the picture just saved into the save button.
    void callback(float elapsed);

    // What a test (or a reader) may look at.
    engine::RenderTexture* canvas() const { return canvas_; }
    float brushScale() const { return brushScale_; }
    // The selected entry's tag: the brush number of the strokes.
    int brush() const;
    engine::Sprite* selectedEntry() const { return selected_; }
    engine::Sprite* paletteEntry(int brush) const { return entries_[brush - 1]; }
    engine::Sprite* knob() const { return knob_; }
    bool isKnobDragging() const { return knobDragging_; }
    engine::Sprite* clearButton() const { return clearButton_; }
    engine::Sprite* saveButton() const { return saveButton_; }
    engine::Sprite* returnButton() const { return returnButton_; }
    engine::Sprite* backgroundButton() const { return backgroundButton_; }
    bool isChooserOpen() const { return chooserOpen_; }
    // Thumbnail k (1 to 4) of the open chooser; null while it is closed.
    engine::Sprite* thumbnail(int k) const { return thumbnails_[k - 1]; }
    int backgroundNumber() const { return backgroundNumber_; }
    int savedPicture() const { return savedPicture_; }

    // Where the pictures lie in the canvas, and the knob's travel.
    static constexpr engine::Vec2 kBackgroundPlace = kit::kScreenCentre;
    static constexpr engine::Vec2 kPaperPlace = kit::kDoodlePaper;
    static constexpr float kKnobTop = 438, kKnobBottom = 238;

private:
    void resetCanvas();
    void drawSegment(engine::Vec2 from, engine::Vec2 to);
    void applyBackground(int number);
    void pressKnob();
    void followKnob(engine::Vec2 current, engine::Vec2 previous);
    void clear();
    void save();
    void leave();

    // Owned apart from the scene graph: drawn only into the canvas.
    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<engine::Sprite> paper_;
    // The stamp picture, looked up once; each movement stamps with a sprite showing it.
    engine::RefPtr<engine::SpriteFrame> stampFrame_;

    engine::RenderTexture* canvas_ = nullptr;
    float brushScale_ = 0.5f;
    engine::Sprite* selected_ = nullptr;
    bool knobDragging_ = false;
    bool chooserOpen_ = false;
    int backgroundNumber_ = 1;
    int savedPicture_ = 0;
    engine::Vec2 touchPoint_;

    engine::Sprite* entries_[8] = {};
    engine::Sprite* track_ = nullptr;
    engine::Sprite* knob_ = nullptr;
    engine::Sprite* tray_ = nullptr;
    engine::Sprite* backgroundButton_ = nullptr;
    engine::Sprite* saveButton_ = nullptr;
    engine::Sprite* clearButton_ = nullptr;
    engine::Sprite* returnButton_ = nullptr;
    engine::Sprite* chooserFrame_ = nullptr;
    engine::Sprite* chooserStrip_ = nullptr;
    engine::Sprite* thumbnails_[4] = {};
};
