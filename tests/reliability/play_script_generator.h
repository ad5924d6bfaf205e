#pragma once
// Writes random play as replay scripts: touches, drags, taps, the back key and other keys,
// cancelled touches, trips to the background, all from one seed. It works out where the player
// is as it writes (GameModel) and leans towards the controls of the running scene, preferring
// the scenes visited least, so that a run of a few thousand events reaches every scene. Each
// chunk is one run of the binary from the title; the same seed gives the same chunks for the
// same store, so a failure is replayed from its seed and event number.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/reliability/game_model.h"
#include "tests/reliability/screen_layout.h"

namespace reliability {

struct PlayChunk {
    struct Event {
        int line = 0;              // the script line (from 1)
        std::uint64_t frame = 0;   // frames run before it is delivered; the next frame is frame + 1
        std::string command;
    };
    std::string script;
    std::vector<Event> events;
    // The scenes the model expects the run to show, in order, the title first.
    std::vector<std::string> scenes;
    // Whether the chunk ends with the title's double back press (the game then ends itself).
    bool endsGame = false;
    int picturesAfter = 0;

    // The last event delivered before frame `frame` ran (null when there is none).
    const Event* lastEventBefore(std::uint64_t frame) const;
};

class PlayScriptGenerator {
public:
    PlayScriptGenerator(std::uint64_t seed, const ScreenLayout& layout);

    // A script of at most `events` events for one run from the title, with `pictures` pictures
    // in the store when it starts.
    PlayChunk next(int events, int pictures);
    // How often each scene was entered, over every chunk so far (by Screen).
    const std::array<int, kScreenCount>& visits() const { return visits_; }

private:
    friend class ChunkWriter;
    std::uint64_t random();
    std::uint64_t state_[4];
    ScreenLayout layout_;
    std::array<int, kScreenCount> visits_{};
};

}  // namespace reliability
