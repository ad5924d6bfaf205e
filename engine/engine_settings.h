#pragma once
// What the game tells the engine about itself, with every default in this one place: who it is
// (its name and its language) and the display its launch sets up. The app fills one and hands it
// to EngineContext::setup; the engine knows no game of its own.

#include <string>

#include "engine/geometry.h"

namespace engine {

// The defaults that constants elsewhere need as well.
inline constexpr Size kDefaultDesignSize{1024, 576};
inline constexpr double kDefaultFrameInterval = 1.0 / 60;

// Stretch: x and y scale independently (screen / design); no bars, nothing cut off.
enum class ScalePolicy { Stretch };
// The projection the renderer draws with: orthographic, the design space flat on the screen.
enum class Projection { TwoD };

// The bits of each channel and buffer the graphics context is asked for before the surface is made.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

struct EngineSettings {
    // The game's name among files: its folder in the user's data directory, its window's class,
    // and the start of its hidden files in the writable directory (".<name>-lock"). Lowercase,
    // no separator.
    std::string gameName = "game";
    // The title a window of the game shows.
    std::string title = "Game";
    // The language of the words on screen ("zh", "en") until the shell picks another: images
    // with words are looked up in that folder of the assets first. Empty: the common folder only.
    std::string language;

    // The display, as the launch sets it up (Director::applySettings).
    // The name of the view a launch makes when the shell has made none.
    std::string viewName = "view";
    Size designSize = kDefaultDesignSize;
    ScalePolicy scalePolicy = ScalePolicy::Stretch;
    Projection projection = Projection::TwoD;
    // The frame-rate statistics drawn over the bottom-left corner of every frame.
    bool statsOverlay = false;
    // Seconds a frame.
    double frameInterval = kDefaultFrameInterval;
    // What the window asks of its graphics context.
    ContextAttributes contextAttributes;
};

}  // namespace engine
