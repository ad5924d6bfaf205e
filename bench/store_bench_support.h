#pragma once
// What the saved-pictures benchmarks share: the engine headless on the software renderer (as the
// tests run it) with a temporary writable directory, saved pictures made by the game itself, and
// medians of interleaved samples.

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/sdl_platform.h"

namespace storebench {

struct Options {
    int iterations = 40;
    std::string assets = CRAYONBOX_BENCH_ASSET_DIR;
    unsigned threads = 0;  // decoding threads at most; 0 keeps the engine's default
};

// Reads --iterations N, --assets DIR and --threads N; exits with a message on anything else.
Options parseOptions(int argc, char** argv, int defaultIterations);

// The engine installed on a 1024 x 576 headless screen, with its own temporary data directory.
class Stage {
public:
    explicit Stage(const Options& options);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The writable directory, ending with '/'.
    const std::string& dataDir() const { return dataDir_; }
    // Saves `count` pictures through the store, each a capture of the doodle scene on one of its
    // backgrounds with strokes of its own, as a child would leave them. Exits when one fails.
    void savePictures(int count);
    // Runs one frame, so that a replaced scene leaves and autoreleased objects go.
    void frame();

private:
    std::unique_ptr<engine::sdl::SdlPlatform> platform_;
    std::string dataDir_;
};

// Milliseconds from a monotonic clock.
double nowMs();

struct Summary {
    double median = 0, p10 = 0, p90 = 0;
};
Summary summarise(std::vector<double> samples);
// "  name   median 1.234 ms  (p10 1.100, p90 1.500)"
void report(const char* name, const Summary& s);

}  // namespace storebench
