#pragma once
// What a child sees and hears around a save, the same in the doodle and on the colouring pages:
// the shutter and the pressed save button, then a tilted copy of the picture flying into the
// button while it shrinks to nothing.

#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace store {

// Plays the shutter, shows the save button pressed and saves the running scene as it looks now
// (the pressed button included). Returns the picture's number, or 0 when nothing was saved.
int saveWithShutter(engine::Sprite* saveButton);

// The scheduler key of the one-shot `callback` after the save of picture `number`: one key per
// save, since the scheduler keeps a single waiting run per key and every save flies a copy.
std::string flightKey(int number);

// Adds the thumbnail-cropped copy of picture `number` to `parent` at z-order 10, tilted 10 degrees
// anticlockwise at `from`, and flies it into `to` while it shrinks to nothing over 2 s. The copy
// stays, at scale 0, until the scene goes. Nothing happens when the picture does not load.
void flyIntoButton(engine::Node* parent, int number, engine::Vec2 from, engine::Vec2 to);

}  // namespace store
