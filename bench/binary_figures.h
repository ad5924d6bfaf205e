#pragma once
// The game binary from outside, as a player starts it: the time from starting the process to
// its first scene (headless, and in a window under Xvfb), and its peak memory over a tour of
// every scene in a window driven by xdotool, with the software renderer and, chosen through
// SDL's own SDL_RENDER_DRIVER variable (the binary has no option for it), with OpenGL; the peak
// memory of the gallery over 10, 100 and 1000 pictures, headless; and the share of a core it
// takes in a window while nothing happens, at the title and at the still doodle. And in a window
// of each screen size: the frames a second it shows at the title, during a stroke and during the
// fly-to-gallery copy, the share of a core the title takes, and the peak memory over the title,
// the doodle, a save and the gallery.

#include <string>
#include <vector>

#include "bench/figure_table.h"
#include "bench/size_table.h"

namespace bench {

class BinaryFigures {
public:
    // `seedDir` holds saved pictures 1 to 9 and their counter, copied into each tour's data
    // directory so that the tour's own save fills the gallery to ten.
    BinaryFigures(std::string binary, std::string seedDir, int startRuns)
        : binary_(std::move(binary)), seedDir_(std::move(seedDir)), startRuns_(startRuns) {}
    void run(FigureTable& table);
    // The rows the window figures by screen size fill, in the order they print.
    static void declareSizeRows(SizeTable& table);
    // Those figures at every size: `sessions` games at each (medians), the title watched for
    // `titleSeconds` and the stroke drawn across the paper `strokeLegs` times in each.
    void runBySize(SizeTable& table, int sessions, double titleSeconds, int strokeLegs);

private:
    // Milliseconds from starting the process to its first "scene" event; negative on failure.
    double startOnce(bool window, const std::string& display, std::string& error);
    struct TourResult {
        long peakKiB = 0;
        bool glLoaded = false;
        long titleKiB = 0;          // the peak once the title is up
        long largestRiseKiB = 0;    // the most one scene raised the peak
        std::string largestRiseScene;
        std::string error;
    };
    TourResult memoryTour(const std::string& display, bool opengl);
    // The peak memory (KiB) of a headless run over `pictures` saved pictures (copied in from the
    // seed) that goes to the mode selection and, when `gallery`, on into the gallery; 0 with
    // `error` when it fails.
    long headlessPeakKiB(int pictures, bool gallery, std::string& error);
    // The share of one core (percent) the game takes in a window while nothing happens: at the
    // title (whose play button and bear move) and at the doodle's still paper.
    struct IdleResult {
        double title = -1, doodle = -1;
        std::string error;
    };
    IdleResult idleCpu(const std::string& display, double seconds);
    // One game in a window of `size`: the title watched, a stroke across the paper, a save and
    // its flying copy, the gallery.
    struct SizeSession {
        double titleFps = -1, strokeFps = -1, flightFps = -1, titleShare = -1;
        long peakKiB = 0;
        std::string error;
    };
    SizeSession sizeSession(const std::string& display, const ScreenSize& size, double titleSeconds, int strokeLegs);

    std::string binary_, seedDir_;
    int startRuns_;
};

}  // namespace bench
