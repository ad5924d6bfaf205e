#pragma once
// The colouring pictures' names and region positions, read from the one table that the
// picture generator also reads (assets/pictures/pictures.txt).

#include <ostream>
#include <string>
#include <vector>

namespace picturecheck {

// One colourable part: its image and the position of its centre in outline pixels,
// measured from the outline image's bottom-left corner with y up.
struct RegionEntry {
    std::string image;
    int x = 0;
    int y = 0;
};

// One picture of a colouring page, in spot order.
struct PictureEntry {
    std::string page;     // the colouring page's class
    int spot = 0;         // 1 to 5 within the page
    std::string name;     // the drawing's name ("cow")
    std::string outline;  // outline image
    int homeX = 0;
    int homeY = 0;
    std::vector<RegionEntry> regions;  // in creation order
};

// A test's parameter printed as the picture's name.
void PrintTo(const PictureEntry& entry, std::ostream* out);

class PictureTable {
public:
    // Reads the table; on a malformed line `error` says which line and the result is empty.
    static std::vector<PictureEntry> read(const std::string& path, std::string& error);
    // The game's own table, read once; a table that cannot be read is a test failure and gives
    // no pictures.
    static const std::vector<PictureEntry>& game();
};

}  // namespace picturecheck
