// Twenty simulated minutes (three in CI) of drawing, colouring, saving, the gallery and scene
// changes on the real engine, headless, in this process. Each round ends at the mode selection,
// where the checks are made: once the caches are emptied, the textures alive are the same after
// every round (no scene that has gone leaves one behind), the open file descriptors are the same,
// and after the first minute the peak memory, and the memory allocated at the checkpoint, grow by
// less than 5 %.

#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/director.h"
#include "engine/sdl/sdl_graphics_device.h"
#include "engine/trace.h"
#include "menu/hello_world.h"
#include "tests/reliability/run_settings.h"
#include "tests/support/harness.h"

namespace reliability {
namespace {

// Kilobytes from /proc/self/status ("VmHWM" the peak resident size, "VmRSS" the current one).
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

int openDescriptors() {
    int n = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(dir)) n += e->d_name[0] != '.';
        ::closedir(dir);
    }
    return n - 1;  // the one opendir holds
}

std::size_t deviceTextures() {
    auto* device = dynamic_cast<engine::sdl::SdlGraphicsDevice*>(engine::platform().graphics);
    return device ? device->textureCount() : 0;
}

class Player {
public:
    explicit Player(testsupport::Harness& h) : h_(h) {}

    // Leaves the scene by `action` and checks where it arrived.
    void to(const char* scene, double seconds = 0.1) {
        h_.wait(seconds);
        EXPECT_EQ(h_.sceneName(), scene) << "round " << round_;
    }
    void stroke(float x0, float y0, float x1, float y1, int steps) {
        h_.down(x0, y0);
        for (int i = 1; i <= steps; ++i) {
            h_.move(x0 + (x1 - x0) * float(i) / float(steps), y0 + (y1 - y0) * float(i) / float(steps));
            h_.frames(1);
        }
        h_.up(x1, y1);
        h_.frames(1);
    }

    // One round from the mode selection back to it: doodle, a colouring page, the gallery, the
    // title and its help. About forty simulated seconds.
    void round(int n) {
        round_ = n;
        // Doodle: strokes in every colour, the brush size, a background, saves, a clear.
        h_.tap(212, 288);
        to("Ctuya", 0.7);
        for (int colour = 0; colour < 8; ++colour) {
            h_.tap(95.f + 90.f * float(colour), colour == 1 ? 48.f : 50.f);
            h_.frames(1);
            stroke(100.f + 60.f * float(colour), 150, 300.f + 70.f * float(colour), 520, 20);
        }
        stroke(958, 338, 958, 420, 6);  // a thinner brush
        stroke(120, 300, 820, 320, 30);
        h_.tap(850, 50);
        h_.frames(2);
        h_.tap(454.f + 94.f * float(n % 4), 46);
        h_.frames(2);
        stroke(200, 200, 700, 450, 25);
        h_.tap(955, 50);  // save
        h_.wait(2.2);     // the copy flies into the button
        h_.tap(955, 145);  // clear
        h_.frames(2);
        stroke(300, 400, 600, 200, 20);
        h_.tap(955, 50);
        h_.wait(0.5);
        h_.tap(960, 525);
        to("Cselect");

        // A colouring page, each in turn: every picture enlarged and coloured, a save, a clear.
        h_.tap(512, 288);
        to("Ctianse", 0.7);
        const float cards[3] = {212, 512, 812};
        h_.tap(cards[n % 3], 288);
        h_.frames(2);
        const float homes[5][2] = {{130, 400}, {400, 250}, {670, 400}, {700, 220}, {n % 3 == 0 ? 370.f : 470.f, 430}};
        for (int spot = 0; spot < 5; ++spot) {
            h_.tap(homes[spot][0], homes[spot][1]);
            h_.wait(0.6);
            for (int part = 0; part < 6; ++part) {
                h_.tap(95.f + 90.f * float((spot + part) % 8), 50);
                h_.tap(470.f + 17.f * float(part), 300.f + 15.f * float(part));
                h_.frames(3);
            }
            if (spot == 2) {
                h_.tap(850, 50);  // save with a picture on the board
                h_.wait(2.2);
            }
            h_.tap(900, 480);  // back home
            h_.wait(0.6);
        }
        h_.tap(955, 50);  // clear
        h_.frames(2);
        h_.key(6);
        to("Ctianse");
        h_.key(6);
        to("Cselect");

        // The gallery: a picture opened and closed, the oldest deleted while more than four are
        // kept (so that saving goes on), the row dragged both ways.
        h_.tap(812, 288);
        to("Cbaocun", 0.7);
        h_.tap(150, 288);
        to("Cbaocunci");
        h_.tap(960, 525);
        to("Cbaocun");
        while (pictures() > 4) {
            h_.tap(150, 288);
            to("Cbaocunci");
            h_.tap(970, 288);
            to("Cbaocun");
        }
        stroke(800, 288, 200, 300, 20);
        stroke(200, 288, 900, 280, 20);
        h_.key(6);
        to("Cselect");

        // The title, its music switch and its help pages, and back.
        h_.key(6);
        to("HelloWorld");
        h_.tap(70, 510);
        h_.frames(2);
        h_.tap(70, 510);
        h_.tap(930, 510);
        to("Help");
        stroke(800, 300, 200, 300, 10);
        h_.wait(0.6);
        stroke(800, 300, 200, 300, 10);
        h_.wait(0.6);
        stroke(200, 300, 800, 300, 10);
        h_.wait(0.6);
        h_.tap(977, 530);
        to("HelloWorld");
        h_.tap(500, 258);
        to("Cselect", 1.0);
    }

private:
    int pictures() const {
        int n = 0;
        if (DIR* dir = ::opendir(h_.dataDir().c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                n += name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
            }
            ::closedir(dir);
        }
        return n;
    }

    testsupport::Harness& h_;
    int round_ = 0;
};

struct Checkpoint {
    double minutes;
    std::size_t textures;
    int descriptors;
    long peakKb, residentKb;
    long heapKb;  // allocated and not yet freed: what a leak adds to, whatever the allocator keeps
};

long heapInUseKb() {
    const struct mallinfo2 info = ::mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

TEST(Soak, TwentyMinutesOfPlayLeaveNoTextureDescriptorOrMemoryBehind) {
    const double minutes = double(RunSettings::pick("CRAYONBOX_SOAK_MINUTES", 3, 20));
    testsupport::Harness h;
    // Nothing here reads the trace; kept in memory it would grow for as long as the soak runs.
    engine::Trace::instance().setRecording(false);
    h.start(HelloWorld::createScene());
    h.tap(500, 258);
    h.wait(1.0);
    ASSERT_EQ(h.sceneName(), "Cselect");

    std::vector<Checkpoint> checkpoints;
    Player player(h);
    for (int n = 0; engine::Director::instance().frameCount() < std::uint64_t(minutes * 3600); ++n) {
        player.round(n);
        if (::testing::Test::HasFailure()) break;
        // What is alive once the caches let go of what nothing holds: only the mode selection's own.
        engine::Director::instance().purgeUnusedPictures();
        h.frames(1);
        checkpoints.push_back({double(engine::Director::instance().frameCount()) / 3600, deviceTextures(),
                               openDescriptors(), statusKb("VmHWM"), statusKb("VmRSS"), heapInUseKb()});
    }
    ASSERT_GE(checkpoints.size(), 3u);
    for (const Checkpoint& c : checkpoints)
        std::printf("soak: %5.1f min  textures %zu  descriptors %d  peak %ld kB  resident %ld kB  heap %ld kB\n",
                    c.minutes, c.textures, c.descriptors, c.peakKb, c.residentKb, c.heapKb);

    // The first minute sets the level: its last checkpoint (the first, if a round takes longer).
    const Checkpoint& first = checkpoints.front();
    std::size_t minuteOne = 0;
    while (minuteOne + 1 < checkpoints.size() && checkpoints[minuteOne + 1].minutes <= 1.0) ++minuteOne;
    long heapInMinuteOne = 0;
    for (std::size_t i = 0; i <= minuteOne; ++i) heapInMinuteOne = std::max(heapInMinuteOne, checkpoints[i].heapKb);
    for (const Checkpoint& c : checkpoints) {
        EXPECT_EQ(c.textures, first.textures) << "textures left behind by " << c.minutes << " min";
        EXPECT_EQ(c.descriptors, first.descriptors) << "descriptors left open by " << c.minutes << " min";
    }
#ifndef CRAYONBOX_RELIABILITY_SANITIZED
    // The sanitizers hold freed memory back on purpose, so memory is only judged without them.
    const Checkpoint& last = checkpoints.back();
    const Checkpoint& level = checkpoints[minuteOne];
    // What is allocated may not grow: that is what a leak adds to.
    EXPECT_LT(double(last.heapKb), double(heapInMinuteOne) * 1.05)
        << "memory in use grew from " << heapInMinuteOne << " kB to " << last.heapKb << " kB: a leak";
    // The peak also counts what the allocator keeps for later, which settles only over many
    // minutes; a short run would judge it by chance, so only the twenty minutes do.
    if (minutes >= 20) {
        EXPECT_LT(double(last.peakKb), double(level.peakKb) * 1.05)
            << "peak memory grew from " << level.peakKb << " kB at " << level.minutes << " min to " << last.peakKb
            << " kB at " << last.minutes << " min";
    }
#endif
}

}  // namespace
}  // namespace reliability
