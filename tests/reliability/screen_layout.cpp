#include "tests/reliability/screen_layout.h"

#include <cstdint>
#include <fstream>

#include "kit/game_layout.h"
#include "kit/palette.h"

namespace reliability {

namespace {

// Width and height from a PNG's header (the IHDR chunk right after the signature).
bool pngSize(const std::string& path, float& w, float& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 0x89 || header[1] != 'P' || header[12] != 'I' || header[13] != 'H') return false;
    auto be32 = [&](int at) {
        // PNG stores sizes with the high byte first: 00 00 04 00 gives 1024. Each byte is widened
        // to unsigned before the shift, so a high bit never lands in a sign bit.
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    w = float(be32(16));
    h = float(be32(20));
    return w > 0 && h > 0;
}

Box at(const std::string& dir, const char* image, engine::Vec2 place, float w, float h) {
    // Holds the usual size first; pngSize writes w and h only after the header checks pass, so a
    // missing file changes neither.
    Box box{place.x, place.y, w, h};
    // The game runs in Chinese here: an image with words is found in that language's folder.
    if (!pngSize(dir + "zh/" + image, box.w, box.h)) pngSize(dir + image, box.w, box.h);
    return box;
}

}  // namespace

ScreenLayout ScreenLayout::load(const std::string& assetDir) {
    std::string dir = assetDir;
    // File names are appended directly, so the slash has to be there. An empty directory stays
    // empty and means the working directory.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ScreenLayout l;
    l.play = at(dir, "play.png", kit::kPlayButton, 240, 110);
    l.help = at(dir, "help.png", kit::kHelpButton, 90, 90);
    l.speaker = at(dir, "laba.png", kit::kSpeakerButton, 90, 90);
    const char* activities[3] = {"tuya.png", "tianse.png", "baocun.png"};
    for (int i = 0; i < 3; ++i) l.activity[i] = at(dir, activities[i], kit::kActivityButtons[i], 250, 320);
    l.back = at(dir, "return.png", kit::kReturnButton, 80, 80);
    l.helpClose = at(dir, "help_cancle.png", kit::kHelpClose, 56, 56);
    for (int i = 0; i < 8; ++i) l.palette[i] = at(dir, kit::kPalette[i].raised, kit::kPalette[i].position, 76, 86);
    l.knob = at(dir, "bianniu.png", kit::kKnobRest, 64, 40);
    l.backgroundButton = at(dir, "huanbg.png", kit::kBackgroundButton, 80, 80);
    // The files count from 1 and the array from 0: entry 0 reads tuyabeijing1.png, entry 3
    // tuyabeijing4.png.
    for (int i = 0; i < 4; ++i)
        l.backgrounds[i] =
            at(dir, ("tuyabeijing" + std::to_string(i + 1) + ".png").c_str(), kit::kChooserThumbnails[i], 86, 56);
    l.doodleSave = at(dir, "baocunanniu.png", kit::kDoodleSave, 90, 80);
    l.doodleClear = at(dir, "qingkong.png", kit::kDoodleClear, 90, 80);
    const char* cards[3] = {"tiansedongwu.png", "tiansehaiyang.png", "tiansezhiwu.png"};
    for (int i = 0; i < 3; ++i) l.cards[i] = at(dir, cards[i], kit::kCategoryCards[i], 260, 340);
    l.pageSave = at(dir, "baocunanniu.png", kit::kPageSave, 90, 80);
    l.pageClear = at(dir, "qingkong.png", kit::kPageClear, 90, 80);
    // Only the size is used, so the position is a dummy.
    Box frame = at(dir, "jietubg.png", {0, 0}, 200, 196);
    l.frameWidth = frame.w;
    l.frameHeight = frame.h;
    l.remove = at(dir, "qingkong.png", kit::kDeleteButton, 90, 80);
    return l;
}

}  // namespace reliability
