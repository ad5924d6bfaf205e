#pragma once
// The single touch (a finger, or the mouse) and the back key as events.

#include "engine/geometry.h"

namespace engine {

class Touch {
public:
    // Where the touch is now, in the design space.
    Vec2 getLocation() const { return location_; }
    // Where it was at the previous event of this touch (equal to the location at began).
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    int getId() const { return id_; }

    // For the shells: a touch begins, moves on.
    void begin(int id, Vec2 at) { id_ = id; start_ = previous_ = location_ = at; }
    void moveTo(Vec2 at) { previous_ = location_; location_ = at; }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// The event that carries a touch or a key to listeners.
class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
private:
    Type type_;
};

// Key codes the game knows. The back key shares its code with Escape.
enum class KeyCode : int { None = 0, Back = 6 };

}  // namespace engine
