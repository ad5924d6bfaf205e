#pragma once
// What the doodle benchmarks share: the engine set up on the software renderer (headless, as the
// tests run it) or on the OpenGL renderer in a window (under Xvfb), a separate raw SDL renderer of
// the same kind for the baselines, a way to wait until the renderer has really drawn, and medians.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/sdl_platform.h"

namespace doodlebench {

struct Options {
    bool opengl = false;  // --renderer opengl (needs a display, e.g. xvfb-run); software otherwise
    int iterations = 200;
    std::string assets = CRAYONBOX_BENCH_ASSET_DIR;
    std::string dataDir;  // --data-dir; a new temporary directory otherwise
};

// Reads --renderer software|opengl, --iterations N, --assets DIR, --data-dir DIR. Exits with a
// message on anything else.
Options parseOptions(int argc, char** argv, int defaultIterations);

// The engine installed and ready for a scene, plus a raw SDL renderer of the same kind.
class Bench {
public:
    explicit Bench(const Options& options);
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // The raw baseline's own renderer: a software renderer on an ARGB8888 surface, or an OpenGL
    // renderer in a hidden window of its own.
    SDL_Renderer* raw() const { return raw_; }
    // The name SDL gives the engine's renderer and the raw one (to show they are alike).
    std::string engineRendererName() const;
    std::string rawRendererName() const;
    // Waits until the current OpenGL context has finished its work (nothing to wait for in
    // software, whose drawing is done when the target changes).
    void finishGpu() const;
    // Before timing one side: makes that side's OpenGL context the current one and lets it finish,
    // so that neither side is charged for switching contexts after the other (nothing in software).
    void readyEngine() const;
    void readyRaw() const;
    // The writable directory, ending with '/'.
    const std::string& dataDir() const { return dataDir_; }
    // A texture of an asset image for the raw renderer (blended, as the engine draws it).
    SDL_Texture* rawTexture(const std::string& asset) const;

private:
    Options options_;
    std::unique_ptr<engine::sdl::SdlPlatform> platform_;
    SDL_Surface* rawSurface_ = nullptr;
    SDL_Window* rawWindow_ = nullptr;
    SDL_Renderer* raw_ = nullptr;
    std::string dataDir_;
    bool ownDataDir_ = false;
    void (*glFinish_)() = nullptr;
};

// Milliseconds from a monotonic clock.
double nowMs();

struct Summary {
    double median = 0, p10 = 0, p90 = 0;
};
Summary summarise(std::vector<double> samples);
// "name: median 1.234 ms (p10 1.100, p90 1.500)"
void report(const std::string& name, const Summary& s);

}  // namespace doodlebench
