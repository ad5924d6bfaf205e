#include "colouring/colouring_page.h"

#include "engine/actions.h"
#include "kit/palette.h"
#include "kit/save_feedback.h"
#include "kit/scene_kit.h"
#include "kit/scene_router.h"
#include "store/saved_works_store.h"

namespace colouring {

namespace {
// Shared by the picture's and the board's moves, so the callback at the end of the board's move
// also marks the picture's arrival. Giving them different times would break that.
constexpr float kMoveSeconds = 0.5f;
constexpr float kHomeScale = 0.5f;
// Touches at or below this height (the palette row, save and clear) never send a picture home.
constexpr float kSendHomeAbove = 200;
}  // namespace

bool ColouringPage::init() {
    if (!Layer::init()) return false;
    for (int i = 0; i < kSpots; ++i) {
        spots_[i].enlarged = false;
        spots_[i].regions.clear();
    }
    store::ensureCounter();
    moving_ = false;
    kit::listen(this, false);
    kit::addSprite(this, content_.background, kit::kScreenCentre, 0);
    addniu();
    addhuabi();
    return true;
}

void ColouringPage::addniu() {
    for (int i = 0; i < kSpots; ++i) {
        const PictureSpec& picture = content_.pictures[i];
        Spot& spot = spots_[i];
        spot.home = picture.home;
        spot.outline = engine::Sprite::create(picture.outline);
        spot.outline->setScale(kHomeScale);
        spot.outline->setPosition(picture.home);
        addChild(spot.outline, 2);
        std::vector<engine::Sprite*> made;
        // The parts are children of the outline, so they move and scale with it and their
        // positions stay in its own pixels. Order -1 puts them behind the outline's image, which
        // keeps its ink over the colours.
        for (const RegionSpec& region : picture.regions) {
            engine::Sprite* part = engine::Sprite::create(region.image);
            part->setPosition(region.x, region.y);
            spot.outline->addChild(part, -1);
            made.push_back(part);
        }
        // Kept in creation order, which is also drawing order: regionAt() walks this list
        // backwards to meet the topmost part first.
        spot.regions.assign(made.begin(), made.end());
        // One board serves all five pictures. Its order 3 lies between resting pictures at 2 and
        // the enlarged one at 4.
        if (i == 0) board_ = kit::addSprite(this, "dongwujuang.png", kBoardRest, 3);
    }
}

void ColouringPage::addhuabi() {
    kit::addSprite(this, "huabibg.png", kit::kPaletteTray, 2);
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        engine::Sprite* sprite = kit::addSprite(this, entry.raised, entry.position, 3);
        sprite->setTag(entry.brush);
        // Brush numbers start at 1, as 0 in brush_ means that none is chosen yet; the table's
        // brushes must stay within 1 to 8 to fit entries_.
        entries_[entry.brush - 1] = sprite;
    }
    saveButton_ = kit::addSprite(this, "baocunanniu.png", kit::kPageSave, 3);
    clearButton_ = kit::addSprite(this, "qingkong.png", kit::kPageClear, 3);
    returnButton_ = kit::addSprite(this, "return.png", kit::kReturnButton, 10);
}

// A touch that misses every entry keeps the current brush. If boxes overlap, the later entry in
// the table wins, since each hit first raises all entries and then presses its own.
void ColouringPage::selecthuabi() {
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        engine::Sprite* sprite = entries_[entry.brush - 1];
        if (!kit::hit(sprite, touchPoint_)) continue;
        if (content_.paletteClicks) kit::playClick();
        allhuabirecover();
        brush_ = sprite->getTag();
        kit::swapImage(sprite, entry.pressed);
    }
}

void ColouringPage::allhuabirecover() {
    for (const kit::PaletteEntry& entry : kit::kPalette) kit::swapImage(entries_[entry.brush - 1], entry.raised);
}

void ColouringPage::setcolor(engine::Sprite* region) {
    if (auto colour = kit::brushColour(brush_)) region->setColor(*colour);
}

void ColouringPage::dongwusetzorder(engine::Node* outline) { outline->setLocalZOrder(2); }

void ColouringPage::ismoveover() { moving_ = false; }

int ColouringPage::enlargedSpot() const {
    for (int i = 0; i < kSpots; ++i)
        if (spots_[i].enlarged) return i;
    return -1;
}

// The tests do not exclude each other: a touch on a button still goes on to the pictures. That is
// why pictureStep() has a height limit, without which pressing save or clear could send the
// enlarged picture home.
bool ColouringPage::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchPoint_ = touch->getLocation();
    selecthuabi();
    if (kit::hit(saveButton_, touchPoint_)) save();
    if (kit::hit(returnButton_, touchPoint_)) {
        kit::playClick();
        kit::swapImage(returnButton_, "unreturn.png");
        kit::changeScene(kit::SceneId::Ctianse);
    }
    if (kit::hit(clearButton_, touchPoint_)) clear();
    for (int i = 0; i < kSpots; ++i) pictureStep(i);
    return true;
}

// Runs for each spot in order within one touch, so an earlier spot's move blocks the later ones
// through moving_. With picture 1 enlarged, a touch above the limit that hits only resting picture
// 3 sends 1 home, and step 3 then finds moving_ set and does nothing; a second touch is needed to
// enlarge 3.
void ColouringPage::pictureStep(int i) {
    Spot& spot = spots_[i];
    if (kit::hit(spot.outline, touchPoint_) && !moving_) {
        kit::playClick();
        if (enlargedSpot() < 0) enlarge(i);
        // A touch that has just started the enlarging move never colours: moving is set by now.
        if (spot.enlarged && enlargedSpot() == i && !moving_) colourRegionAt(i);
    } else if (spot.enlarged && !moving_ && touchPoint_.y > kSendHomeAbove) {
        sendHome(i);
    }
}

void ColouringPage::enlarge(int i) {
    Spot& spot = spots_[i];
    spot.enlarged = true;
    moving_ = true;
    spot.outline->runAction(engine::Spawn::create(
        {engine::MoveTo::create(kMoveSeconds, kEnlargedPlace), engine::ScaleTo::create(kMoveSeconds, 1.0f)}));
    // Raised at once, not on arrival, so the picture is already above the board while both travel.
    spot.outline->setLocalZOrder(4);
    board_->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kMoveSeconds, kEnlargedPlace), engine::CallFunc::create([this] { ismoveover(); })}));
}

void ColouringPage::sendHome(int i) {
    Spot& spot = spots_[i];
    // Cleared before the move ends, yet no other picture can be enlarged meanwhile, because
    // moving_ holds touches off until the board is back. The outline keeps order 4 on the way and
    // drops under the board's level only once home.
    spot.enlarged = false;
    moving_ = true;
    engine::Sprite* outline = spot.outline;
    outline->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveTo::create(kMoveSeconds, spot.home),
                                engine::ScaleTo::create(kMoveSeconds, kHomeScale)}),
         engine::CallFunc::create([this, outline] { dongwusetzorder(outline); })}));
    board_->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kMoveSeconds, kBoardRest), engine::CallFunc::create([this] { ismoveover(); })}));
}

void ColouringPage::colourRegionAt(int i) {
    if (engine::Sprite* region = regionAt(i, touchPoint_)) setcolor(region);
}

namespace {

using Regions = std::vector<engine::RefPtr<engine::Sprite>>;

// p in the outline's own coordinates, like the parts' rectangles and centres.
engine::Sprite* nearestCentre(const Regions& regions, engine::Vec2 p) {
    // Among the parts whose rectangles hold the point, the nearest centre wins; a tie goes to the later part.
    engine::Sprite* best = nullptr;
    // Means nothing until best is set; the !best test below takes the first candidate whatever its
    // distance.
    float bestDistance = 0;
    for (const auto& region : regions) {
        if (!region->getBoundingBox().containsPoint(p)) continue;
        float distance = p.distance(region->getPosition());
        if (!best || distance <= bestDistance) {
            best = region.get();
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

engine::Sprite* ColouringPage::regionAt(int i, engine::Vec2 touch) const {
    const Spot& spot = spots_[i];
    // In the outline's own space the point compares directly with the parts, whatever the
    // outline's current scale and position.
    const engine::Vec2 p = spot.outline->convertToNodeSpace(touch);
    // A child means the part drawn under the finger: later parts lie on top.
    for (auto region = spot.regions.rbegin(); region != spot.regions.rend(); ++region) {
        // The rectangle is tested first, so the image is asked only about points within its
        // bounds.
        if (!(*region)->getBoundingBox().containsPoint(p)) continue;
        // p is in the outline's space, and the inverse transform carries it into the part's own.
        // For an unscaled 100 x 80 part centred at (200, 150), p = (170, 120) becomes (20, 10),
        // counted from the part's bottom-left corner.
        if ((*region)->isOpaqueAt((*region)->nodeToParentTransform().inverse().apply(p))) return region->get();
    }
    return nearestCentre(spot.regions, p);
}

engine::Sprite* ColouringPage::regionByRectangles(int i, engine::Vec2 touch) const {
    return nearestCentre(spots_[i].regions, spots_[i].outline->convertToNodeSpace(touch));
}

void ColouringPage::save() {
    // Its own run for every save, also while an earlier one still waits; ten pictures already, or
    // a disk that refused, fly nothing.
    const int number = kit::saveThenScheduleFlight(this, saveButton_, [this](float elapsed) { callback(elapsed); });
    if (number > 0) savedPicture_ = number;
}

void ColouringPage::callback(float) {
    kit::flyIntoButton(this, savedPicture_, kit::kScreenCentre, kit::kPageSave);
}

void ColouringPage::clear() {
    kit::playClick();
    kit::swapImage(clearButton_, "unqingkong.png");
    // Resets all five pictures, not just the enlarged one, and leaves the chosen brush alone.
    // White is the neutral tint, under which a part shows its image as drawn.
    for (const Spot& spot : spots_)
        for (engine::Node* child : spot.outline->getChildren()) child->setColor(engine::Color3B::WHITE);
}

// Restores all three buttons without asking which was pressed. Palette entries are left out, since
// their pressed look marks the chosen brush beyond the touch.
void ColouringPage::onTouchEnded(engine::Touch*, engine::Event*) {
    kit::swapImage(clearButton_, "qingkong.png");
    kit::swapImage(saveButton_, "baocunanniu.png");
    kit::swapImage(returnButton_, "return.png");
}

void ColouringPage::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::Ctianse);
}

}  // namespace colouring
