#include "devkit/review/colouring_review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <vector>

#include "kit/game_layout.h"
#include "kit/palette.h"
#include "colouring/picture_tables.h"
#include "devkit/review/part_touches.h"
#include "devkit/review/review_sheet.h"
#include "engine/sdl/sdl_image_codec.h"

namespace devkit {

namespace {

// The pages in the order of their classes, each with the category card that opens it.
struct Page {
    const char* className;
    const char* title;
    int card;  // in kit::kCategoryCards: animals, ocean, plants
    std::span<const colouring::PictureSpec, colouring::kSpots> pictures;
};
const Page kPages[] = {
    {"Cdongwu", "Animals", 0, colouring::kCdongwuPictures},
    {"Czhiwu", "Plants", 2, colouring::kCzhiwuPictures},
    {"Chaiyang", "Sea", 1, colouring::kChaiyangPictures},
};

// The bright brushes, red to purple, taken in turn part by part (black would hide the lines).
constexpr int kBrightBrushes[] = {2, 3, 4, 5, 6, 7};
constexpr const char* kBoardImage = "dongwujuang.png";
// A touch above y 200, clear of the enlarged picture, the buttons and every home place: the
// enlarged picture goes home.
constexpr engine::Vec2 kSendHome{1000, 300};
// A picture's move onto the board or back takes 0.5 s.
constexpr double kSettleSeconds = 0.7;

constexpr int kMargin = 24;
constexpr int kGap = 16;
constexpr int kPairGap = 6;
constexpr float kTitleSize = 26;
constexpr float kCaptionSize = 20;
constexpr int kCaptionHeight = 32;

// The drawings' names ("cow") by outline image, from the art's table; empty when it cannot be read.
std::map<std::string, std::string> pictureNames(const std::string& table) {
    std::map<std::string, std::string> names;
    std::ifstream in(table);
    std::string raw;
    while (std::getline(in, raw)) {
        std::istringstream line(raw.substr(0, raw.find('#')));
        std::string kind, name, outline;
        if (line >> kind >> name >> outline && kind == "picture") names[outline] = name;
    }
    return names;
}

// A drawing's name as a caption shows it ("pine tree").
std::string spaced(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

bool imageSize(const std::string& assets, const std::string& name, engine::Size& size, std::string& error) {
    engine::sdl::SdlImageCodec codec;
    engine::Image image;
    if (!codec.load(assets + "/" + name, image)) {
        error = "cannot read " + name + " in " + assets;
        return false;
    }
    size = engine::Size(float(image.width), float(image.height));
    return true;
}

// What one picture's two screenshots are, once the run has made them.
struct Shots {
    const Page* page;
    const colouring::PictureSpec* picture;
    int empty, filled;
    std::set<int> brushes;  // the brushes its parts were filled with
    int hidden;             // parts that show nowhere, so no touch can fill them
};

// The pixels of `crop` exactly of a brush's colour: a filled part shows its colour unchanged
// wherever its image is white.
int pixelsOfColour(const engine::Image& crop, engine::Color3B colour) {
    int count = 0;
    for (int y = 0; y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x) {
            const std::uint8_t* p = crop.at(x, y);
            count += p[0] == colour.r && p[1] == colour.g && p[2] == colour.b;
        }
    return count;
}

}  // namespace

bool ColouringReview::make(const ScriptedGame::Setup& base, const Options& options, const std::string& path,
                           std::string& error) {
    if (base.assets.empty()) {
        error = "the colouring review needs the asset folder, for the pictures' sizes";
        return false;
    }
    std::vector<const Page*> pages;
    for (const Page& page : kPages)
        if (options.onlyPage.empty() || options.onlyPage == page.className) pages.push_back(&page);
    if (pages.empty()) {
        error = "no colouring page is called " + options.onlyPage;
        return false;
    }
    const std::map<std::string, std::string> names = pictureNames(options.picturesTable);
    engine::Size board;
    if (!imageSize(base.assets, kBoardImage, board, error)) return false;

    ScriptedGame::Setup setup = base;
    setup.width = kScreenWidth;
    setup.height = kScreenHeight;
    ScriptedGame game(setup);
    std::vector<Shots> shots;
    game.frames(40);
    game.tap(kit::kPlayButton);
    game.wait(1);
    game.tap(kit::kActivityButtons[1]);
    game.wait(1.6);
    for (const Page* page : pages) {
        game.tap(kit::kCategoryCards[page->card]);
        game.wait(1);
        for (const colouring::PictureSpec& picture : page->pictures) {
            PartTouches::Result touches;
            if (!PartTouches::find(base.assets, picture, touches, error)) return false;
            Shots s{page, &picture, 0, 0, {}, 0};
            game.tap(picture.home);
            game.wait(kSettleSeconds);
            s.empty = game.screenshot();
            // Enlarged at scale 1, centred on its place: a point given from the outline's
            // bottom-left corner lies that far from the outline's corner on the screen.
            const engine::Vec2 corner{kit::kEnlargedPicture.x - touches.outline.width / 2,
                                      kit::kEnlargedPicture.y - touches.outline.height / 2};
            for (std::size_t k = 0; k < picture.regions.size(); ++k) {
                const int brush = kBrightBrushes[k % std::size(kBrightBrushes)];
                s.brushes.insert(brush);
                s.hidden += touches.hidden[k];
                game.tap(kit::kPalette[brush - 1].position);
                game.tap({corner.x + touches.points[k].x, corner.y + touches.points[k].y});
            }
            game.frames(2);
            s.filled = game.screenshot();
            game.tap(kSendHome);
            game.wait(kSettleSeconds);
            shots.push_back(s);
        }
        game.back();
        game.wait(1);
    }
    if (!game.run(error)) return false;

    // The board's rectangle on the screen, in pixels from the top-left.
    const double sx = kScreenWidth / double(kit::kDesignWidth), sy = kScreenHeight / double(kit::kDesignHeight);
    const long left = std::lround((kit::kEnlargedPicture.x - board.width / 2) * sx);
    const long top = std::lround((kit::kDesignHeight - kit::kEnlargedPicture.y - board.height / 2) * sy);
    const long width = std::lround(board.width * sx), height = std::lround(board.height * sy);
    const int cellWidth = int(std::lround(width * kCellScale)), cellHeight = int(std::lround(height * kCellScale));
    const int pairWidth = 2 * cellWidth + kPairGap;
    const int rowHeight = kCaptionHeight + cellHeight + kGap;
    const int firstRow = kMargin + kCaptionHeight + kGap;
    ReviewSheet sheet(2 * kMargin + int(pages.size()) * pairWidth + (int(pages.size()) - 1) * 2 * kGap,
                      firstRow + colouring::kSpots * rowHeight + kMargin - kGap);
    bool captioned = sheet.caption("The colouring pictures at " + std::to_string(kScreenWidth) + "x" +
                                       std::to_string(kScreenHeight) +
                                       ", drawn from the art at twice the design size: empty, and filled part by part",
                                   kMargin, kMargin, kTitleSize);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Shots& s = shots[i];
        const int column = int(i) / colouring::kSpots, row = int(i) % colouring::kSpots;
        const int x = kMargin + column * (pairWidth + 2 * kGap);
        const engine::Image empty = game.shot(s.empty).cropped(left, top, width, height);
        const engine::Image filled = game.shot(s.filled).cropped(left, top, width, height);
        if (empty.pixels == filled.pixels) {
            error = std::string("the ") + s.picture->outline + " on " + s.page->className +
                    " looks the same filled as empty: the touches missed it";
            return false;
        }
        int showing = 0;
        for (int brush : s.brushes) showing += pixelsOfColour(filled, kit::kPalette[brush - 1].colour) > 0;
        const auto name = names.find(s.picture->outline);
        const std::string label = std::string(s.page->title) + " " + std::to_string(row + 1) + ": " +
                                  (name != names.end() ? spaced(name->second) : std::string(s.picture->outline)) + ", " +
                                  std::to_string(s.picture->regions.size()) + " parts";
        std::printf("%s (%s): %d of %zu colours show", label.c_str(), s.page->className, showing, s.brushes.size());
        if (s.hidden) std::printf(", %d parts show nowhere", s.hidden);
        std::printf("\n");
        const int y = firstRow + row * rowHeight;
        captioned &= sheet.caption(label, x, y + 4, kCaptionSize);
        sheet.place(ReviewSheet::scaled(empty, kCellScale), x, y + kCaptionHeight);
        sheet.place(ReviewSheet::scaled(filled, kCellScale), x + cellWidth + kPairGap, y + kCaptionHeight);
    }
    if (!captioned) {
        error = "no installed font shows the sheet's captions";
        return false;
    }
    return sheet.save(path, error);
}

}  // namespace devkit
