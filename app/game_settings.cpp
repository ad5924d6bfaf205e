#include "app/game_settings.h"

#include "kit/game_layout.h"

engine::EngineSettings gameSettings() {
    engine::EngineSettings settings;
    settings.gameName = "crayonbox";
    settings.title = "Crayonbox";
    // The game was made in Chinese.
    settings.language = "zh";
    settings.viewName = "My Game";
    settings.designSize = {kit::kDesignWidth, kit::kDesignHeight};
    settings.scalePolicy = engine::ScalePolicy::Stretch;
    settings.projection = engine::Projection::TwoD;
    settings.statsOverlay = false;
    settings.frameInterval = kit::kFrameInterval;
    settings.contextAttributes = {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8};
    return settings;
}
