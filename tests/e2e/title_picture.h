#pragma once
// Checks that a screenshot shows the title screen: the background picture where nothing lies on
// it, and the buttons drawn over it where they are.

#include <string>

#include "engine/platform.h"

namespace e2e {

// Empty when the screenshot shows the title at its physical size, its words in `language`;
// otherwise what is wrong.
std::string checkShowsTitle(const engine::Image& screenshot, const std::string& language = "zh");

}  // namespace e2e
