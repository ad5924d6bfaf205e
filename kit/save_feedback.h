#pragma once
// What a child sees and hears around a save, the same in the doodle and on the colouring pages:
// the pressed save button, then, once the store has kept the picture, the shutter and a tilted
// copy of the picture flying into the button while it shrinks to nothing. A save that keeps
// nothing never sounds or looks like one that did: at the cap of ten pictures the button shakes
// and a small picture of a full gallery pops up beside it; a disk or a lock that refused the
// write shows no more than the pressed button (the log says why).

#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace store {

// The full-gallery hint's image, and its tag among the save button's siblings while it shows.
inline constexpr const char* kFullHintImage = "mantishi.png";
inline constexpr int kFullHintTag = 9101;
// The hint shows for this long, from its pop to the end of its fade; the shake is far shorter.
inline constexpr float kFullHintSeconds = 1.5f;

// Shows the save button pressed and saves the running scene as it looks now (the pressed button
// included). Only when the store kept the picture does the shutter play; at the cap the button
// shakes and the full-gallery hint shows. Returns the picture's number, or 0 when nothing was
// saved.
int saveFromButton(engine::Sprite* saveButton);

// The scheduler key of the one-shot `callback` after the save of picture `number`: one key per
// save, since the scheduler keeps a single waiting run per key and every save flies a copy.
std::string flightKey(int number);

// Adds the thumbnail-cropped copy of picture `number` to `parent` at z-order 10, tilted 10 degrees
// anticlockwise at `from`, and flies it into `to` while it shrinks to nothing over 2 s. The copy
// stays, at scale 0, until the scene goes. Nothing happens when the picture does not load.
void flyIntoButton(engine::Node* parent, int number, engine::Vec2 from, engine::Vec2 to);

}  // namespace store
