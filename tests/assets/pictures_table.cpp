/*
 * Parses the picture table line by line, carrying the current page and the last picture along as
 * state. Order in the table therefore matters: a page comes before its pictures, and a picture
 * before its regions. One bad line discards everything read so far.
 */
#include "pictures_table.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace picturecheck {

void PrintTo(const PictureEntry& entry, std::ostream* out) { *out << entry.name; }

std::vector<PictureEntry> PictureTable::read(const std::string& path, std::string& error) {
    std::vector<PictureEntry> pictures;
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::string page;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line. Blank and comment-only
        // lines are skipped but still counted.
        const std::string text = raw.substr(0, raw.find('#'));
        std::istringstream line(text);
        std::string kind;
        if (!(line >> kind)) continue;
        // Stays false for an unknown word, a picture before any page or a region before any
        // picture.
        bool ok = false;
        if (kind == "page") {
            ok = static_cast<bool>(line >> page);
        } else if (kind == "picture" && !page.empty()) {
            PictureEntry p;
            p.page = page;
            ok = static_cast<bool>(line >> p.name >> p.outline >> p.homeX >> p.homeY);
            int spot = 1;
            // One more than the pictures already read for this page.
            for (const PictureEntry& q : pictures) spot += q.page == page ? 1 : 0;
            p.spot = spot;
            pictures.push_back(p);
        } else if (kind == "region" && !pictures.empty()) {
            RegionEntry r;
            ok = static_cast<bool>(line >> r.image >> r.x >> r.y);
            pictures.back().regions.push_back(r);
        }
        std::string rest;
        // Surplus words are an error too.
        if (!ok || (line >> rest)) {
            error = path + ":" + std::to_string(number) + ": cannot read '" + raw + "'";
            return {};
        }
    }
    return pictures;
}

const std::vector<PictureEntry>& PictureTable::game() {
    // Initialised on the first call only, so a read failure is reported once.
    static const std::vector<PictureEntry> entries = [] {
        std::string error;
        std::vector<PictureEntry> read = PictureTable::read(CRAYONBOX_PICTURES_TABLE, error);
        if (!error.empty()) ADD_FAILURE() << error;
        return read;
    }();
    return entries;
}

}  // namespace picturecheck
