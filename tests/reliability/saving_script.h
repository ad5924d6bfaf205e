#pragma once
// A replay script that writes every file the game owns, again and again: the music preference
// (the title's speaker), the doodle's background ("score.txt"), pictures saved from the doodle
// and from a colouring page (each with "count.txt"), and deletions in the viewer so that the
// store never fills up for long. The killed-process and full-disk checks run it.

#include <string>

namespace reliability {

class SavingScript {
public:
    // `rounds` times: title, doodle (a background, strokes, two saves), a colouring page (a
    // picture coloured, two saves), the gallery (`deletes` pictures deleted), back to the title.
    static std::string text(int rounds, int deletes = 4);
    // Title, doodle, then `saves` times a stroke and a save (ten frames apart), and back to the
    // title; then the gallery and a colouring page are opened, so every reader of the store runs.
    static std::string doodleSaves(int saves);
};

}  // namespace reliability
