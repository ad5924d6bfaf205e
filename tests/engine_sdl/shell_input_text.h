#pragma once
// The shell's inputs as one line of text, for tests to compare: "TouchBegan(150,50) Resized ".

#include <sstream>
#include <string>
#include <vector>

#include "engine/sdl/sdl_platform.h"

namespace sdltest {

// Touches with their places, keys with their codes, Ctrl+Alt+Q as "QuitKeys(alt)"; a resize with
// its new size when `withSizes`.
inline std::string describeInputs(const std::vector<engine::sdl::ShellInput>& inputs, bool withSizes = false) {
    using Kind = engine::sdl::ShellInput::Kind;
    static const char* names[] = {"TouchBegan", "TouchMoved", "TouchEnded", "TouchCancelled", "KeyReleased",
                                  "Quit",       "Background", "Foreground", "Resized",     "Exposed",
                                  "QuitKeys"};
    std::ostringstream out;
    for (const engine::sdl::ShellInput& in : inputs) {
        out << names[int(in.kind)];
        if (in.kind <= Kind::TouchEnded) out << "(" << in.x << "," << in.y << ")";
        if (in.kind == Kind::KeyReleased) out << "(" << in.key << ")";
        if (in.kind == Kind::QuitKeys && in.alt) out << "(alt)";
        if (in.kind == Kind::Resized && withSizes) out << "(" << in.width << "x" << in.height << ")";
        out << " ";
    }
    return out.str();
}

}  // namespace sdltest
