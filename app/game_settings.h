#pragma once
// The game as the engine knows it, handed in by every shell at setup: its name, its language,
// and the display its launch sets up.

#include "engine/engine_settings.h"

// Crayonbox's settings: "crayonbox" among files, "Crayonbox" on its window, Chinese until the
// shell picks a language, the design space stretched onto the screen at 60 frames a second.
engine::EngineSettings gameSettings();
