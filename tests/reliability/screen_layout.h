#pragma once
// Where the game's controls are, in design points (origin bottom-left), for the random play
// generator. Positions are the game's own (kit/game_layout.h, palette.h); sizes are read from
// the built images, so a redrawn button keeps its touch target right.

#include <string>

namespace reliability {

// A control's rectangle around its centre.
struct Box {
    float cx = 0, cy = 0, w = 0, h = 0;
    // Inside, with the edges pushed out by `margin` (in by a negative one).
    bool contains(float x, float y, float margin = 0) const {
        return x >= cx - w / 2 - margin && x <= cx + w / 2 + margin && y >= cy - h / 2 - margin &&
               y <= cy + h / 2 + margin;
    }
    Box scaled(float s) const { return {cx, cy, w * s, h * s}; }
};

struct ScreenLayout {
    // Title.
    Box play, help, speaker;
    // Mode selection: doodle, colouring, gallery; and the return button every scene shares.
    Box activity[3], back;
    // Help: the close button.
    Box helpClose;
    // Doodle: palette entries 1 to 8, knob (at its resting height), background button, the
    // chooser's four thumbnails, save, clear.
    Box palette[8], knob, backgroundButton, backgrounds[4], doodleSave, doodleClear;
    // Colouring category: animal, ocean, plant cards.
    Box cards[3];
    // Colouring pages: save, clear; picture homes are positions only.
    Box pageSave, pageClear;
    // Gallery: the frame image's size.
    float frameWidth = 200, frameHeight = 196;
    // Viewer: delete.
    Box remove;

    // The layout with the image sizes found in `assetDir` (missing images keep a usual size).
    static ScreenLayout load(const std::string& assetDir);
};

}  // namespace reliability
