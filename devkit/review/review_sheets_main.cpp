// crayonbox_review_sheets: draws the review sheets of the game as a child sees it, by playing
// the built game headless through its automation interface:
//   colouring_pictures.png  every colouring picture on its board at 1920x1080, empty and filled
//   screens_with_words.png  every screen that shows words, Chinese and English side by side
// The same build gives the same sheets, pixel for pixel. scripts/review runs it into docs/review.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "devkit/review/colouring_review.h"
#include "devkit/review/words_review.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the review sheets of the colouring pictures and of the screens with words"};
    devkit::ScriptedGame::Setup game;
    std::string out;
    std::string sheet = "all";
    devkit::ColouringReview::Options colouring;
    colouring.picturesTable = CRAYONBOX_PICTURES_TABLE;
    app.add_option("--game", game.binary, "the game binary")->required()->check(CLI::ExistingFile);
    app.add_option("--assets", game.assets, "the game's built asset folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("--out", out, "the folder the sheets are written to (made if missing)")->required();
    app.add_option("--sheet", sheet, "which sheet to draw")->check(CLI::IsMember({"all", "colouring", "words"}));
    app.add_option("--page", colouring.onlyPage, "the colouring sheet of this page only (Cdongwu, Czhiwu, Chaiyang)");
    app.add_option("--pictures-table", colouring.picturesTable, "the art's table of the colouring pictures");
    CLI11_PARSE(app, argc, argv);

    std::error_code made;
    std::filesystem::create_directories(out, made);
    if (made) {
        std::fprintf(stderr, "crayonbox_review_sheets: cannot make %s: %s\n", out.c_str(), made.message().c_str());
        return 1;
    }
    std::string error;
    if (sheet != "words" && !devkit::ColouringReview::make(game, colouring, out + "/colouring_pictures.png", error)) {
        std::fprintf(stderr, "crayonbox_review_sheets: %s\n", error.c_str());
        return 1;
    }
    if (sheet != "colouring" && !devkit::WordsReview::make(game, out + "/screens_with_words.png", error)) {
        std::fprintf(stderr, "crayonbox_review_sheets: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
