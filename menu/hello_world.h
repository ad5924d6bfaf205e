#pragma once
// The title scene: the title picture with a pulsing play button, a swaying bear, the speaker
// that switches the music on and off (kept under "isp"), the help button, and the exit by
// releasing the back key twice within 5 seconds.

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class HelloWorld : public engine::Layer {
public:
    // A new scene holding a new title layer.
    static engine::Scene* createScene();
    // Starts the music, applies "isp", builds the buttons and starts the pulse and the sway.
    bool init() override;
    // Runs the play, speaker and help tests, all three, in that order; claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The back key arms the exit (showing the tip); a second release within 5 s ends the app.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Changes to the mode selection.
    void clickplay();
    // Changes to the help pages.
    void clickhelp();
    // The music switch: on (1) becomes off (2) and the other way round; other values stay.
    void clicklaba();
    // Takes the exit tip away (0.5 s after the first back release).
    void removeTishi(float dt);
    // Disarms the exit (5 s after the first back release).
    void huanyuanEXit(float dt);

    // Where things stand, for tests.
    engine::Sprite* speakerButton() const { return laba_; }
    engine::Sprite* musicOffMarker() const { return musicOff_; }
    engine::Sprite* helpButton() const { return help_; }
    engine::Sprite* playButton() const { return play_; }
    engine::Sprite* bear() const { return xiong_; }
    engine::Node* exitTip() const { return tishi_; }
    int backPressCount() const { return exitCount_; }

private:
    // Builds the tip box with its text and adds it above everything.
    void showTishi();

    engine::Sprite* laba_ = nullptr;
    engine::Sprite* musicOff_ = nullptr;
    engine::Sprite* help_ = nullptr;
    engine::Sprite* play_ = nullptr;
    engine::Sprite* xiong_ = nullptr;
    engine::Node* tishi_ = nullptr;
    int exitCount_ = 0;
    engine::Vec2 touchAt_;
};
