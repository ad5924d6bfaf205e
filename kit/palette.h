#pragma once
// The brush numbers shared by the doodle and the colouring pages: seven colours and the
// eraser, their tints, their palette images and where the palette row stands.

#include <optional>

#include "engine/geometry.h"

namespace kit {

inline constexpr int kFirstBrush = 1;
inline constexpr int kEraser = 8;

struct PaletteEntry {
    int brush;            // the entry's tag
    engine::Color3B colour;
    const char* raised;   // the look while not chosen
    const char* pressed;  // the look while chosen
    engine::Vec2 position;
};

// Entries 1 to 8 in brush-number order; the red entry sits 2 points lower than the others.
inline constexpr PaletteEntry kPalette[8] = {
    {1, {0, 0, 0}, "heitu.png", "heiao.png", {95, 50}},
    {2, {255, 0, 0}, "hongtu.png", "hongao.png", {185, 48}},
    {3, {255, 127, 0}, "chengtu.png", "chengao.png", {275, 50}},
    {4, {0, 255, 0}, "lvtu.png", "lvao.png", {365, 50}},
    {5, {255, 255, 0}, "huangtu.png", "huangao.png", {455, 50}},
    {6, {0, 0, 255}, "lantu.png", "lanao.png", {545, 50}},
    {7, {166, 82, 231}, "zitu.png", "ziao.png", {635, 50}},
    {8, {255, 255, 255}, "xiangpi.png", "unxiangpi.png", {725, 50}},
};

// The tint of a brush number; nothing for any number outside 1 to 8 (0 is "not chosen yet").
inline std::optional<engine::Color3B> brushColour(int brush) {
    if (brush < kFirstBrush || brush > kEraser) return std::nullopt;
    return kPalette[brush - 1].colour;
}

}  // namespace kit
