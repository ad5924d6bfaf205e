#pragma once
// The behaviour every colouring page shares: five outline pictures resting at their spots, one
// enlarged onto the board at a touch, its parts filled by touches with the palette's colour,
// and the save, clear and return buttons. Each page class gives only its content table.

#include <span>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "kit/game_layout.h"

namespace colouring {

// Every page has five pictures, each resting at its own spot.
inline constexpr int kSpots = 5;

// One colourable part: its image and its centre in the outline's own pixels (from the bottom-left).
struct RegionSpec {
    const char* image;
    float x, y;
};

// One picture: its outline image, its home place at half size, and its parts in creation order.
struct PictureSpec {
    const char* outline;
    engine::Vec2 home;
    std::vector<RegionSpec> regions;
};

// What differs between the pages. The game's pages take their pictures from the tables written
// from the art's table (colouring/picture_tables.h, generated).
struct PageContent {
    const char* background;
    std::span<const PictureSpec, kSpots> pictures;  // spots 1 to 5, in the order touches are tested
    bool paletteClicks;                             // the plant page clicks when a palette entry is chosen
};

class ColouringPage : public engine::Layer {
public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Builds the five pictures and the picture board.
    void addniu();
    // Builds the palette tray, the eight entries and the save, clear and return buttons.
    void addhuabi();
    // Chooses the palette entries whose boxes hold the touch point.
    void selecthuabi();
    // Every palette entry back to its raised look.
    void allhuabirecover();
    // Tints a region with the chosen brush's colour; no brush chosen changes nothing.
    void setcolor(engine::Sprite* region);
    // A picture that came home goes back under the board's level.
    void dongwusetzorder(engine::Node* outline);
    // The board's move is over: pictures answer touches again.
    void ismoveover();
    // Shows the fly-to-gallery copy of the picture just saved.
    void callback(float elapsed);

    // What a test (or a reader) may look at.
    int brush() const { return brush_; }
    bool isMoving() const { return moving_; }
    // The spot (0 to 4) whose picture is enlarged or on its way there; -1 when none.
    int enlargedSpot() const;
    engine::Sprite* outline(int spot) const { return spots_[spot].outline; }
    const std::vector<engine::RefPtr<engine::Sprite>>& regions(int spot) const { return spots_[spot].regions; }
    engine::Sprite* board() const { return board_; }
    engine::Sprite* paletteEntry(int brush) const { return entries_[brush - 1]; }
    engine::Sprite* saveButton() const { return saveButton_; }
    engine::Sprite* clearButton() const { return clearButton_; }
    engine::Sprite* returnButton() const { return returnButton_; }
    int savedPicture() const { return savedPicture_; }

    // The part of spot's picture that a touch at this design-space point fills, or null. What is
    // drawn decides first: of the parts whose rectangles hold the point, the topmost (the later
    // in the list) whose own image shows there. On the outline's ink or in a gap, where no part
    // shows, the rectangles decide alone (regionByRectangles).
    engine::Sprite* regionAt(int spot, engine::Vec2 touch) const;
    // Of the parts whose rectangles hold the point, the one whose centre is nearest; at equal
    // distances the later one. Null when no rectangle holds it.
    engine::Sprite* regionByRectangles(int spot, engine::Vec2 touch) const;

    // Where an enlarged picture and the board stand, and where the board rests.
    static constexpr engine::Vec2 kEnlargedPlace = kit::kEnlargedPicture;
    static constexpr engine::Vec2 kBoardRest{-400, 340};

protected:
    explicit ColouringPage(const PageContent& content) : content_(content) {}

private:
    struct Spot {
        engine::Sprite* outline = nullptr;
        std::vector<engine::RefPtr<engine::Sprite>> regions;
        bool enlarged = false;
        engine::Vec2 home;
    };

    void pictureStep(int spot);
    void enlarge(int spot);
    void sendHome(int spot);
    void colourRegionAt(int spot);
    void save();
    void clear();

    const PageContent& content_;
    int savedPicture_ = 0;  // number of the page's last save, whose file callback shows
    int brush_ = 0;
    engine::Vec2 touchPoint_;
    Spot spots_[kSpots];
    bool moving_ = false;
    engine::Sprite* board_ = nullptr;
    engine::Sprite* saveButton_ = nullptr;
    engine::Sprite* clearButton_ = nullptr;
    engine::Sprite* returnButton_ = nullptr;
    engine::Sprite* entries_[8] = {};
};

}  // namespace colouring
