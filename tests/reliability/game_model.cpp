#include "tests/reliability/game_model.h"

#include <cmath>

#include "kit/game_layout.h"

namespace reliability {

namespace {

// A save at this count leaves it as it is: 9 becomes 10, 10 stays 10.
constexpr int kMaxPictures = 10;
constexpr int kBackKey = int(kit::kBackKey);
// The mode selection's highlight: the activity's scene change is asked for 36 frames after the touch.
constexpr std::uint64_t kFlashFrames = 36;
// The title's second back press counts within 5 s (300 frames) of the first.
constexpr std::uint64_t kExitWindowFrames = 300;
// How far from a control's edge a point must lie for the outcome to be certain.
constexpr float kEdge = 3;
// The pulsing play button's size limits: down() takes the smallest as a sure hit, hot() the
// largest as a possible one.
constexpr float kPlayMinScale = 0.9f, kPlayMaxScale = 1.1f;
// The last frame's right edge may not rest left of this x, which is why half a frame width is
// taken off wherever it is used.
constexpr float kRowRightBound = 974;
constexpr float kRowY = 288;

// True in a band of kEdge on both sides of the outline: for a right edge at x = 100, from about 97
// to 103.
bool nearEdge(const Box& box, float x, float y) { return box.contains(x, y, kEdge) && !box.contains(x, y, -kEdge); }

}  // namespace

const char* screenName(Screen screen) {
    switch (screen) {
        case Screen::Title: return "HelloWorld";
        case Screen::Select: return "Cselect";
        case Screen::Help: return "Help";
        case Screen::Doodle: return "Ctuya";
        case Screen::Category: return "Ctianse";
        case Screen::Animals: return "Cdongwu";
        case Screen::Plants: return "Czhiwu";
        case Screen::Ocean: return "Chaiyang";
        case Screen::Gallery: return "Cbaocun";
        case Screen::Viewer: return "Cbaocunci";
        case Screen::Ended: return "end";
    }
    return "?";
}

// Entering the title here puts it first in the history and makes its visit number 1.
GameModel::GameModel(const ScreenLayout& layout, int pictures, bool writable)
    : layout_(layout), pictures_(pictures), writable_(writable) {
    enter(Screen::Title);
}

// Resets what belongs to a single scene visit. The new visit number makes move() and up() ignore a
// touch still held from the scene before, and clearing the flashes stops an old highlight from
// changing the new scene. The gallery fixes its row length here, so pictures_ must already be up
// to date.
void GameModel::enter(Screen screen) {
    screen_ = screen;
    ++visit_;
    history_.push_back(screen);
    flashes_.clear();
    armed_ = false;
    knobY_ = 338;
    knobDragging_ = false;
    chooserOpen_ = false;
    moved_ = false;
    if (screen == Screen::Gallery) {
        rowCount_ = pictures_;
        firstX_ = homeFirstX();
    }
}

// Changes asked for earlier land first, and only then do highlights fire, so a fired highlight
// lands one frame later: touched at frame 10, it fires at 46 and its scene starts at 47. In the
// background the count stands still, which also halts highlights and the exit window.
void GameModel::frame() {
    if (background_ || ended()) return;
    ++frames_;
    // The end goes before a pending scene change, which is then never entered.
    if (end_) {
        screen_ = Screen::Ended;
        history_.push_back(Screen::Ended);
        return;
    }
    if (next_) {
        const Screen to = *next_;
        next_.reset();
        enter(to);
    }
    // This frame's actions: a highlight that has run its course asks for its activity; when two
    // end in the same frame the later request wins.
    for (auto it = flashes_.begin(); it != flashes_.end();) {
        // Equality is enough because frames_ grows by one at a time and fireFrame is set ahead of
        // it.
        if (it->fireFrame == frames_) {
            next_ = it->target;
            it = flashes_.erase(it);
        } else {
            ++it;
        }
    }
    // Armed at frame 10, the title still takes a second press at frame 309 and is disarmed during
    // frame 310.
    if (armed_ && frames_ - armedAt_ >= kExitWindowFrames) armed_ = false;
}

// Most controls act on the press, not the release. next_ holds a single request, so where two
// boxes both contain the point, the one tested later wins.
void GameModel::down(float x, float y) {
    touchActive_ = true;
    touchVisit_ = visit_;
    startX_ = lastTouchX_ = x;
    startY_ = lastTouchY_ = y;
    switch (screen_) {
        case Screen::Title:
            if (layout_.play.scaled(kPlayMinScale).contains(x, y)) request(Screen::Select);
            if (layout_.help.contains(x, y)) request(Screen::Help);
            break;
        case Screen::Select: {
            const Screen targets[3] = {Screen::Doodle, Screen::Category, Screen::Gallery};
            for (int i = 0; i < 3; ++i)
                if (layout_.activity[i].contains(x, y)) flashes_.push_back({frames_ + kFlashFrames, targets[i]});
            break;
        }
        case Screen::Help:
            if (layout_.helpClose.contains(x, y)) request(Screen::Title);
            break;
        case Screen::Doodle:
            // The box is built at the knob's current height, since the layout only knows where it
            // starts.
            knobDragging_ = Box{layout_.knob.cx, knobY_, layout_.knob.w, layout_.knob.h}.contains(x, y);
            // The button is tested first, so a press on it only toggles the chooser, even if a
            // background lies under the same point.
            if (layout_.backgroundButton.contains(x, y)) chooserOpen_ = !chooserOpen_;
            else if (chooserOpen_)
                for (const Box& b : layout_.backgrounds)
                    if (b.contains(x, y)) chooserOpen_ = false;
            if (layout_.doodleSave.contains(x, y) && writable_ && pictures_ < kMaxPictures) ++pictures_;
            if (layout_.back.contains(x, y)) request(Screen::Select);
            break;
        case Screen::Category:
            if (layout_.back.contains(x, y)) request(Screen::Select);
            // Card 1 leads to the ocean and card 2 to the plants, so the indices don't follow the
            // order of the Screen values.
            if (layout_.cards[0].contains(x, y)) request(Screen::Animals);
            if (layout_.cards[2].contains(x, y)) request(Screen::Plants);
            if (layout_.cards[1].contains(x, y)) request(Screen::Ocean);
            break;
        case Screen::Animals:
        case Screen::Plants:
        case Screen::Ocean:
            if (layout_.pageSave.contains(x, y) && writable_ && pictures_ < kMaxPictures) ++pictures_;
            if (layout_.back.contains(x, y)) request(Screen::Category);
            break;
        case Screen::Gallery:
            moved_ = false;
            if (layout_.back.contains(x, y)) request(Screen::Select);
            break;
        case Screen::Viewer:
            if (layout_.remove.contains(x, y)) {
                // The count drops now and the gallery is entered at a later frame, so its row is
                // already one shorter. Without a writable store the gallery still opens, with its
                // count unchanged.
                if (pictures_ > 0 && writable_) --pictures_;
                request(Screen::Gallery);
            }
            if (layout_.back.contains(x, y)) request(Screen::Gallery);
            break;
        case Screen::Ended: break;
    }
}

// The last position is kept up to date even for a touch whose scene has gone; nothing else changes
// then.
void GameModel::move(float x, float y) {
    if (!touchActive_) return;
    const float px = lastTouchX_, py = lastTouchY_;
    lastTouchX_ = x;
    lastTouchY_ = y;
    if (touchVisit_ != visit_) return;  // the scene it began in has gone, and its listener with it
    // Both limits must pass this test, or a knob resting at 238 or 438 could not be dragged back.
    if (screen_ == Screen::Doodle && knobDragging_ && knobY_ >= 238 && knobY_ <= 438) {
        knobY_ += y - py;
        if (knobY_ >= 438) knobY_ = 438;
        if (knobY_ <= 238) knobY_ = 238;
    }
    if (screen_ == Screen::Gallery) {
        // Truncation means 29.9 still counts as a tap and 30 as a drag. Only sideways distance
        // from the start counts, and returning to it does not undo the drag.
        if (std::abs(std::trunc(x - startX_)) > 29) moved_ = true;
        if (rowCount_ == 0) return;
        const float w = layout_.frameWidth;
        // The bounds are tested before the step, so one move can carry the row past them; it then
        // stays put until up() snaps it back. With frames 200 wide, four centres run from 150 to
        // 900 and can be dragged, as 900 is not below 874.
        if (firstX_ <= w / 2 + 50 && lastX() >= kRowRightBound - w / 2) firstX_ += x - px;
    }
}

void GameModel::up(float x, float y) {
    if (!touchActive_) return;
    touchActive_ = false;
    lastTouchX_ = x;
    lastTouchY_ = y;
    if (touchVisit_ != visit_) return;
    switch (screen_) {
        case Screen::Select:
            // Acts on release but tests where the touch began, so sliding off the button still
            // goes back and sliding onto it does not.
            if (layout_.back.contains(startX_, startY_)) request(Screen::Title);
            break;
        case Screen::Doodle: knobDragging_ = false; break;
        case Screen::Gallery: {
            if (rowCount_ == 0) break;
            const float w = layout_.frameWidth;
            // A tap opens the frame that was under the finger, before the row snaps into bounds.
            if (!moved_)
                for (float cx : frameCentres())
                    if (Box{cx, kRowY, w, layout_.frameHeight}.contains(x, y)) request(Screen::Viewer);
            if (firstX_ > w / 2 + 50) firstX_ = homeFirstX();
            // Runs after the left-hand snap and so has the last word. With four frames 200 wide
            // dragged 40 to the left, the last centre is 860, below 874, so the first is set to
            // 874 - 750 = 124. Rows of one or two frames are not aligned to the right.
            if (lastX() < kRowRightBound - w / 2 && rowCount_ > 2)
                firstX_ = kRowRightBound - w / 2 - frameStep() * float(rowCount_ - 1);
            break;
        }
        default: break;
    }
}

// Skips what up() would do: no back, no opened picture, no snap of the row. knobDragging_ may stay
// set, but move() does nothing without a touch and the next press in the doodle sets it afresh.
void GameModel::cancel() {
    if (!touchActive_) return;
    touchActive_ = false;
    // Only the doodle handles a cancelled touch, and it only ends the stroke.
}

// Leaves the scene without a highlight's delay, and replaces a request already waiting in next_.
void GameModel::key(int code) {
    if (code != kBackKey) return;
    switch (screen_) {
        case Screen::Title:
            if (!armed_) {
                armed_ = true;
                armedAt_ = frames_;
            } else {
                end_ = true;
            }
            break;
        case Screen::Select: request(Screen::Title); break;
        case Screen::Help: request(Screen::Title); break;
        case Screen::Doodle: request(Screen::Select); break;
        case Screen::Category: request(Screen::Select); break;
        case Screen::Animals:
        case Screen::Plants:
        case Screen::Ocean: request(Screen::Category); break;
        case Screen::Gallery: request(Screen::Select); break;
        case Screen::Viewer: request(Screen::Gallery); break;
        case Screen::Ended: break;
    }
}

void GameModel::background() { background_ = true; }
void GameModel::foreground() { background_ = false; }

// Uses the row length fixed on entry, left to right.
std::vector<float> GameModel::frameCentres() const {
    std::vector<float> xs;
    if (screen_ != Screen::Gallery) return xs;
    for (int i = 0; i < rowCount_; ++i) xs.push_back(firstX_ + frameStep() * float(i));
    return xs;
}

// Takes the play button at its largest, so a point down() would not count as a sure hit can still
// be hot. The doodle's knob and background button are left out because they change neither screen_
// nor pictures_.
bool GameModel::hot(float x, float y) const {
    switch (screen_) {
        case Screen::Title:
            return layout_.play.scaled(kPlayMaxScale).contains(x, y) || layout_.help.contains(x, y);
        case Screen::Select:
            for (const Box& b : layout_.activity)
                if (b.contains(x, y)) return true;
            return layout_.back.contains(x, y);
        case Screen::Help: return layout_.helpClose.contains(x, y);
        case Screen::Doodle: return layout_.back.contains(x, y) || layout_.doodleSave.contains(x, y);
        case Screen::Category:
            for (const Box& b : layout_.cards)
                if (b.contains(x, y)) return true;
            return layout_.back.contains(x, y);
        case Screen::Animals:
        case Screen::Plants:
        case Screen::Ocean: return layout_.back.contains(x, y) || layout_.pageSave.contains(x, y);
        case Screen::Gallery: {
            if (layout_.back.contains(x, y)) return true;
            for (float cx : frameCentres())
                if (Box{cx, kRowY, layout_.frameWidth, layout_.frameHeight}.contains(x, y)) return true;
            return false;
        }
        case Screen::Viewer: return layout_.back.contains(x, y) || layout_.remove.contains(x, y);
        case Screen::Ended: return false;
    }
    return false;
}

// For the play button the doubtful band spans the whole pulse: 200 wide, it reaches 90 to 110 from
// its centre, and the margin widens that to 87 to 113.
bool GameModel::unsure(float x, float y) const {
    switch (screen_) {
        case Screen::Title:
            // Anywhere the pulsing button might reach, but not surely inside it.
            return (layout_.play.scaled(kPlayMaxScale).contains(x, y, kEdge) &&
                    !layout_.play.scaled(kPlayMinScale).contains(x, y, -kEdge)) ||
                   nearEdge(layout_.help, x, y);
        case Screen::Select:
            for (const Box& b : layout_.activity)
                if (nearEdge(b, x, y)) return true;
            return nearEdge(layout_.back, x, y);
        case Screen::Help: return nearEdge(layout_.helpClose, x, y);
        case Screen::Doodle: {
            // Unlike hot(), this includes the knob and chooser controls, since a wrong guess there
            // would put knobY_ or chooserOpen_ out of step with the game. The backgrounds count
            // even while the chooser is closed.
            const Box knob{layout_.knob.cx, knobY_, layout_.knob.w, layout_.knob.h};
            if (nearEdge(knob, x, y) || nearEdge(layout_.backgroundButton, x, y)) return true;
            for (const Box& b : layout_.backgrounds)
                if (nearEdge(b, x, y)) return true;
            return nearEdge(layout_.back, x, y) || nearEdge(layout_.doodleSave, x, y);
        }
        case Screen::Category:
            for (const Box& b : layout_.cards)
                if (nearEdge(b, x, y)) return true;
            return nearEdge(layout_.back, x, y);
        case Screen::Animals:
        case Screen::Plants:
        case Screen::Ocean: return nearEdge(layout_.back, x, y) || nearEdge(layout_.pageSave, x, y);
        case Screen::Gallery: {
            if (nearEdge(layout_.back, x, y)) return true;
            // Follows the row as it is dragged, so the answer holds only until the next move or
            // release.
            for (float cx : frameCentres())
                if (nearEdge(Box{cx, kRowY, layout_.frameWidth, layout_.frameHeight}, x, y)) return true;
            return false;
        }
        case Screen::Viewer: return nearEdge(layout_.back, x, y) || nearEdge(layout_.remove, x, y);
        case Screen::Ended: return false;
    }
    return false;
}

}  // namespace reliability
