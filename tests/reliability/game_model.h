#pragma once
// What the game will do with a replay script, worked out while the script is written: which
// scene runs, when a scene change lands, how many pictures the store holds, where the gallery's
// row stands. The random play generator asks it where the player is, so that it can aim at the
// controls of the running scene, and avoids the points where the answer would be uncertain
// (the edge of a button, the pulsing play button's changing size).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/reliability/screen_layout.h"

namespace reliability {

enum class Screen { Title, Select, Help, Doodle, Category, Animals, Plants, Ocean, Gallery, Viewer, Ended };
inline constexpr int kScreenCount = 10;  // the scenes, without Ended
// The scene's name as the trace gives it ("HelloWorld", "Cselect", ...); "end" for Ended.
const char* screenName(Screen screen);

class GameModel {
public:
    // `pictures` in the store at the start; with `writable` false (a full or read-only disk) no
    // save adds a picture and no deletion removes one.
    GameModel(const ScreenLayout& layout, int pictures, bool writable = true);

    // The script's commands, as the headless runner delivers them.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel();
    void key(int code);
    void background();
    void foreground();
    // One frame of the director (none runs while the app is in the background).
    void frame();

    Screen screen() const { return screen_; }
    bool ended() const { return screen_ == Screen::Ended; }
    // A scene change (or the end) has been asked for and lands at the next frame or later.
    bool changePending() const { return next_.has_value() || end_ || !flashes_.empty(); }
    bool inBackground() const { return background_; }
    bool touching() const { return touchActive_; }
    int pictures() const { return pictures_; }
    std::uint64_t frames() const { return frames_; }
    // The scenes in the order they started running, the title first.
    const std::vector<Screen>& history() const { return history_; }

    // Inside a control of the running scene that changes the scene or the store.
    bool hot(float x, float y) const;
    // So close to such a control's edge (or the play button's pulsing outline) that the game
    // might decide either way.
    bool unsure(float x, float y) const;

    // Title: the back key was released once and a second release would end the game; frames
    // since that first release.
    bool titleArmed() const { return armed_; }
    std::uint64_t framesSinceArmed() const { return frames_ - armedAt_; }
    // Doodle: the knob's height, and whether the background chooser is open.
    float knobY() const { return knobY_; }
    bool chooserOpen() const { return chooserOpen_; }
    // Gallery: the centres of the thumbnail frames (empty without pictures).
    std::vector<float> frameCentres() const;

private:
    struct Flash {
        std::uint64_t fireFrame;
        Screen target;
    };
    void enter(Screen screen);
    void request(Screen screen) { next_ = screen; }
    float frameStep() const { return layout_.frameWidth + 50; }
    float homeFirstX() const { return layout_.frameWidth / 2 + 50; }
    float lastX() const { return firstX_ + frameStep() * float(rowCount_ - 1); }

    ScreenLayout layout_;
    Screen screen_ = Screen::Title;
    std::optional<Screen> next_;
    bool end_ = false;
    bool background_ = false;
    std::uint64_t frames_ = 1;  // the first frame has been drawn before the first command
    std::uint64_t visit_ = 0;
    std::vector<Screen> history_;
    int pictures_ = 0;
    bool writable_ = true;

    // The current touch: whether one is down, the scene visit it began in, where it began and last was.
    bool touchActive_ = false;
    std::uint64_t touchVisit_ = 0;
    float startX_ = 0, startY_ = 0, lastTouchX_ = 0, lastTouchY_ = 0;

    bool armed_ = false;
    std::uint64_t armedAt_ = 0;
    std::vector<Flash> flashes_;
    float knobY_ = 338;
    bool knobDragging_ = false;
    bool chooserOpen_ = false;
    int rowCount_ = 0;
    float firstX_ = 0;
    bool moved_ = false;
};

}  // namespace reliability
