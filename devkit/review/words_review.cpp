#include "devkit/review/words_review.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "kit/game_layout.h"
#include "devkit/review/review_sheet.h"

namespace devkit {

namespace {

constexpr std::array<const char*, 2> kLanguages = {"zh", "en"};
constexpr std::array<const char*, 2> kLanguageNames = {"中文", "English"};

constexpr int kMargin = 24;
constexpr int kGap = 16;
constexpr float kTitleSize = 26;
constexpr float kCaptionSize = 20;
constexpr int kCaptionHeight = 32;

// Walks from the launch through every screen with words, from a fresh data directory (so the
// gallery is empty and shows its hint too); the screenshots in order, each with its name.
std::vector<std::pair<std::string, int>> walk(ScriptedGame& game) {
    std::vector<std::pair<std::string, int>> shots;
    auto shot = [&](const char* name) { shots.emplace_back(name, game.screenshot()); };
    const engine::Vec2 swipeFrom{700, 300}, swipeTo{400, 300};

    game.frames(40);
    shot("title");
    game.back();
    game.frames(10);
    shot("title, after one back: the exit tip");
    game.wait(5.5);  // the exit is disarmed again
    game.tap(kit::kHelpButton);
    game.wait(1);
    shot("help, page 1 (drawing)");
    game.drag(swipeFrom, swipeTo, 10);
    game.wait(0.6);
    shot("help, page 2 (colouring)");
    game.drag(swipeFrom, swipeTo, 10);
    game.wait(0.6);
    shot("help, page 3 (the saved pictures)");
    game.back();
    game.wait(1);
    game.tap(kit::kPlayButton);
    game.wait(1);
    shot("mode selection");
    game.tap(kit::kActivityButtons[2]);
    game.wait(1.6);
    shot("gallery, empty");
    game.back();
    game.wait(1);
    game.tap(kit::kActivityButtons[1]);
    game.wait(1.6);
    shot("colouring categories");
    return shots;
}

}  // namespace

bool WordsReview::make(const ScriptedGame::Setup& base, const std::string& path, std::string& error) {
    std::vector<std::pair<std::string, int>> shots;
    std::array<std::unique_ptr<ScriptedGame>, kLanguages.size()> runs;
    for (std::size_t l = 0; l < kLanguages.size(); ++l) {
        ScriptedGame::Setup setup = base;
        setup.language = kLanguages[l];
        setup.width = int(kit::kDesignWidth);
        setup.height = int(kit::kDesignHeight);
        runs[l] = std::make_unique<ScriptedGame>(setup);
        shots = walk(*runs[l]);
        if (!runs[l]->run(error)) return false;
    }

    const int cellWidth = int(kit::kDesignWidth * kCellScale), cellHeight = int(kit::kDesignHeight * kCellScale);
    const int rowHeight = kCaptionHeight + cellHeight + kGap;
    const int top = kMargin + kCaptionHeight + kGap;
    ReviewSheet sheet(2 * kMargin + 2 * cellWidth + kGap, top + int(shots.size()) * rowHeight + kMargin - kGap);
    bool captioned = sheet.caption("Every screen with words, in both languages, at " +
                                       std::to_string(int(kit::kDesignWidth)) + "x" +
                                       std::to_string(int(kit::kDesignHeight)) + " (shown at " +
                                       std::to_string(int(kCellScale * 100)) + " %)",
                                   kMargin, kMargin, kTitleSize);
    for (std::size_t s = 0; s < shots.size(); ++s) {
        const int y = top + int(s) * rowHeight;
        for (std::size_t l = 0; l < kLanguages.size(); ++l) {
            const int x = kMargin + int(l) * (cellWidth + kGap);
            captioned &= sheet.caption(shots[s].first + " · " + kLanguageNames[l], x, y + 4, kCaptionSize);
            sheet.place(ReviewSheet::scaled(runs[l]->shot(shots[s].second), kCellScale), x, y + kCaptionHeight);
        }
    }
    if (!captioned) {
        error = "no installed font shows the sheet's captions";
        return false;
    }
    return sheet.save(path, error);
}

}  // namespace devkit
