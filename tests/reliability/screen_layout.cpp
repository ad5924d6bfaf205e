#include "tests/reliability/screen_layout.h"

#include <cstdint>
#include <fstream>

namespace reliability {

namespace {

// Width and height from a PNG's header (the IHDR chunk right after the signature).
bool pngSize(const std::string& path, float& w, float& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 0x89 || header[1] != 'P' || header[12] != 'I' || header[13] != 'H') return false;
    auto be32 = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    w = float(be32(16));
    h = float(be32(20));
    return w > 0 && h > 0;
}

Box at(const std::string& dir, const char* image, float x, float y, float w, float h) {
    Box box{x, y, w, h};
    // The game runs in Chinese here: an image with words is found in that language's folder.
    if (!pngSize(dir + "zh/" + image, box.w, box.h)) pngSize(dir + image, box.w, box.h);
    return box;
}

}  // namespace

ScreenLayout ScreenLayout::load(const std::string& assetDir) {
    std::string dir = assetDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ScreenLayout l;
    l.play = at(dir, "play.png", 500, 258, 240, 110);
    l.help = at(dir, "help.png", 930, 510, 90, 90);
    l.speaker = at(dir, "laba.png", 70, 510, 90, 90);
    const char* activities[3] = {"tuya.png", "tianse.png", "baocun.png"};
    for (int i = 0; i < 3; ++i) l.activity[i] = at(dir, activities[i], 212.f + 300.f * i, 288, 250, 320);
    l.back = at(dir, "return.png", 960, 525, 80, 80);
    l.helpClose = at(dir, "help_cancle.png", 977, 530, 56, 56);
    const char* entries[8] = {"heitu.png", "hongtu.png", "chengtu.png", "lvtu.png",
                              "huangtu.png", "lantu.png", "zitu.png", "xiangpi.png"};
    for (int i = 0; i < 8; ++i) l.palette[i] = at(dir, entries[i], 95.f + 90.f * i, i == 1 ? 48.f : 50.f, 76, 86);
    l.knob = at(dir, "bianniu.png", 958, 338, 64, 40);
    l.backgroundButton = at(dir, "huanbg.png", 850, 50, 80, 80);
    const float thumbX[4] = {454, 549, 643, 737};
    for (int i = 0; i < 4; ++i)
        l.backgrounds[i] = at(dir, ("tuyabeijing" + std::to_string(i + 1) + ".png").c_str(), thumbX[i], 46, 86, 56);
    l.doodleSave = at(dir, "baocunanniu.png", 955, 50, 90, 80);
    l.doodleClear = at(dir, "qingkong.png", 955, 145, 90, 80);
    const char* cards[3] = {"tiansedongwu.png", "tiansehaiyang.png", "tiansezhiwu.png"};
    for (int i = 0; i < 3; ++i) l.cards[i] = at(dir, cards[i], 212.f + 300.f * i, 288, 260, 340);
    l.pageSave = at(dir, "baocunanniu.png", 850, 50, 90, 80);
    l.pageClear = at(dir, "qingkong.png", 955, 50, 90, 80);
    Box frame = at(dir, "jietubg.png", 0, 0, 200, 196);
    l.frameWidth = frame.w;
    l.frameHeight = frame.h;
    l.remove = at(dir, "qingkong.png", 970, 288, 90, 80);
    return l;
}

}  // namespace reliability
