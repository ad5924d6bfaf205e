#include "tests/reliability/saving_script.h"

namespace reliability {

std::string SavingScript::text(int rounds, int deletes) {
    std::string s = "# Saves, background choices, music switches and deletions, round after round.\n";
    for (int r = 0; r < rounds; ++r) {
        const int background = r % 4;
        s += "# round " + std::to_string(r + 1) + "\n";
        // The speaker twice: "preferences.txt" written twice, the music as it was.
        s += "tap 70 510\nframes 2\ntap 70 510\nframes 2\n";
        s += "tap 500 258\nframes 2\n";                    // play
        s += "tap 212 288\nframes 40\n";                   // doodle, after the highlight
        s += "drag 200 300 600 420 6\n";
        s += "tap 850 50\nframes 2\n";                     // the background chooser
        s += "tap " + std::to_string(454 + 94 * background) + " 46\nframes 2\n";  // "score.txt"
        s += "drag 150 200 700 500 8\n";
        s += "tap 955 50\nframes 8\ntap 955 50\nframes 8\n";  // two saves
        s += "key back\nframes 2\n";
        s += "tap 512 288\nframes 40\n";                   // colouring
        s += "tap 212 288\nframes 2\n";                    // the animal page
        s += "tap 400 250\nframes 35\n";                   // the lion, enlarged
        s += "tap 512 340\nframes 2\ntap 455 50\nframes 2\ntap 480 360\nframes 2\n";
        s += "tap 850 50\nframes 8\ntap 850 50\nframes 8\n";  // two saves
        s += "key back\nframes 2\nkey back\nframes 2\n";
        s += "tap 812 288\nframes 40\n";                   // the gallery
        for (int d = 0; d < deletes; ++d) s += "tap 150 288\nframes 2\ntap 970 288\nframes 2\n";
        s += "key back\nframes 2\nkey back\nframes 2\n";
    }
    return s;
}

std::string SavingScript::doodleSaves(int saves) {
    std::string s = "# Saves from the doodle, one after another.\n";
    s += "tap 500 258\nframes 2\n";   // play
    s += "tap 212 288\nframes 40\n";  // doodle, after the highlight
    for (int i = 0; i < saves; ++i) {
        s += "drag " + std::to_string(150 + 40 * (i % 10)) + " 200 700 " + std::to_string(300 + 15 * (i % 10)) + " 3\n";
        s += "tap 955 50\nframes 10\n";
    }
    s += "key back\nframes 2\n";
    s += "tap 812 288\nframes 40\nkey back\nframes 2\n";  // the gallery, and back
    s += "tap 512 288\nframes 40\ntap 212 288\nframes 2\n";  // colouring, the animal page
    s += "tap 850 50\nframes 10\n";                           // a save there too
    s += "key back\nframes 2\nkey back\nframes 2\n";
    return s;
}

}  // namespace reliability
