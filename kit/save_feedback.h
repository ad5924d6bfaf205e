#pragma once
// What a child sees and hears around a save, the same in the doodle and on the colouring pages:
// the pressed save button, then, once the store has kept the picture, the shutter and a tilted
// copy of the picture flying into the button while it shrinks to nothing. A save that keeps
// nothing never sounds or looks like one that did: at the cap of ten pictures the button shakes
// and a small picture of a full gallery pops up beside it; a disk or a lock that refused the
// write shows no more than the pressed button (the log says why).

#include <functional>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace kit {

// The full-gallery hint's image, and its tag among the save button's siblings while it shows.
inline constexpr const char* kFullHintImage = "mantishi.png";
inline constexpr int kFullHintTag = 9101;
// The hint shows for this long, from its pop to the end of its fade; the shake is far shorter.
inline constexpr float kFullHintSeconds = 1.5f;

// Shows the save button pressed and saves the running scene as it looks now (the pressed button
// included), the whole design space. Only when the store kept the picture does the shutter play;
// at the cap the button shakes and the full-gallery hint shows. When a picture was kept,
// `callback` is scheduled on `scene` to run once 0.1 s later (the picture's file is written by
// then), under a key of that save's own: the scheduler keeps a single waiting run per key, and
// every save flies a copy. Returns the picture's number, or 0 when nothing was saved.
int saveThenScheduleFlight(engine::Node* scene, engine::Sprite* saveButton, std::function<void(float)> callback);

// Adds the thumbnail-cropped copy of picture `number` to `parent` at z-order 10, tilted 10 degrees
// anticlockwise at `from`, and flies it into `to` while it shrinks to nothing over 2 s. The copy
// stays, at scale 0, until the scene goes. Nothing happens when the picture does not load.
void flyIntoButton(engine::Node* parent, int number, engine::Vec2 from, engine::Vec2 to);

}  // namespace kit
