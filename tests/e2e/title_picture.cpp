#include "tests/e2e/title_picture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/e2e/game_binary.h"

namespace e2e {

namespace {

constexpr float kDesignW = 1024, kDesignH = 576;
// Per channel: room for the stretch filter between neighbouring pixels.
constexpr int kTolerance = 40;

// A rectangle of the design space (origin bottom-left, y up).
struct Box {
    float x0, y0, x1, y1;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Box centredBox(float cx, float cy, float w, float h, float grow) {
    return {cx - w / 2 - grow, cy - h / 2 - grow, cx + w / 2 + grow, cy + h / 2 + grow};
}

struct Rgb {
    int r, g, b;
};

Rgb screenAt(const engine::Image& shot, float x, float y) {
    int px = std::min(shot.width - 1, static_cast<int>(x * shot.width / kDesignW));
    int py = std::min(shot.height - 1, static_cast<int>((kDesignH - y) * shot.height / kDesignH));
    const auto* p = shot.at(std::max(px, 0), std::max(py, 0));
    return {p[0], p[1], p[2]};
}

Rgb backgroundAt(const engine::Image& bg, float x, float y) {
    int px = std::min(bg.width - 1, static_cast<int>(x * bg.width / kDesignW));
    int py = std::min(bg.height - 1, static_cast<int>((kDesignH - y) * bg.height / kDesignH));
    const auto* p = bg.at(std::max(px, 0), std::max(py, 0));
    // The background is drawn opaque; a transparent corner would show black.
    return {p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255};
}

bool close(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

}  // namespace

std::string checkShowsTitle(const engine::Image& shot, const std::string& language) {
    if (shot.empty()) return "the screenshot is empty";
    engine::Image bg, speaker, help, play, bear;
    const std::string dir = builtAssets() + "/";
    if (!loadImage(dir + language + "/mainbg.png", bg) || !loadImage(dir + "laba.png", speaker) ||
        !loadImage(dir + "help.png", help) || !loadImage(dir + "play.png", play) || !loadImage(dir + "xiong.png", bear))
        return "the title's images do not load from " + dir;

    // Where the title puts its buttons and its bear, a little larger: the play button pulses up to
    // 1.1 and the bear sways 5 degrees about the middle of its bottom edge.
    const float bearW = static_cast<float>(bear.width), bearH = static_cast<float>(bear.height);
    const float sway = 0.1f * std::max(bearW, bearH) + 4;
    const std::vector<Box> covered = {
        centredBox(70, 510, speaker.width, speaker.height, 4),
        centredBox(930, 510, help.width, help.height, 4),
        centredBox(500, 258, play.width * 1.1f, play.height * 1.1f, 4),
        {690 - 0.6f * bearW - sway, -20 - sway, 690 + 0.4f * bearW + sway, -20 + bearH + sway},
    };

    int sampled = 0, matching = 0;
    for (float y = 4; y < kDesignH; y += 12) {
        for (float x = 4; x < kDesignW; x += 12) {
            bool hidden = false;
            for (const Box& b : covered) hidden = hidden || b.contains(x, y);
            if (hidden) continue;
            ++sampled;
            if (close(screenAt(shot, x, y), backgroundAt(bg, x, y))) ++matching;
        }
    }
    if (sampled < 1000) return "too little of the background is left to compare";
    if (matching < sampled * 95 / 100)
        return "only " + std::to_string(matching) + " of " + std::to_string(sampled) +
               " points of the screenshot show the background picture";

    // The buttons are drawn over the background: inside each button's resting box (shrunk, so that
    // the pulse cannot take it away) a good part differs from the background alone.
    struct Button {
        const char* name;
        float x, y;
        const engine::Image& image;
    };
    for (const Button& b : {Button{"speaker", 70, 510, speaker}, Button{"help", 930, 510, help},
                            Button{"play", 500, 258, play}}) {
        const Box inner = centredBox(b.x, b.y, b.image.width * 0.8f, b.image.height * 0.8f, 0);
        int inside = 0, different = 0;
        for (float y = inner.y0; y <= inner.y1; y += 2)
            for (float x = inner.x0; x <= inner.x1; x += 2) {
                ++inside;
                if (!close(screenAt(shot, x, y), backgroundAt(bg, x, y))) ++different;
            }
        if (inside == 0 || different * 5 < inside)
            return std::string("the ") + b.name + " button is not drawn over the background (" +
                   std::to_string(different) + " of " + std::to_string(inside) + " points differ)";
    }
    return {};
}

}  // namespace e2e
