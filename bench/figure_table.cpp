/*
 * Collects benchmark figures and prints them as one table in Markdown form, grouped under section
 * headings. Printing takes two passes: the first turns figures and unmeasured entries into text
 * cells and judges the targets, the second measures the columns and writes padded rows. The count
 * of missed targets goes back to the caller.
 */
#include "bench/figure_table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {
std::string number(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}
// Keeps about three significant digits: 123.4 prints as 123, 12.34 as 12.3 and 1.234 as 1.23.
int decimalsFor(double v) { return v >= 100 ? 0 : v >= 10 ? 1 : 2; }
}  // namespace

void FigureTable::missing(const std::string& section, const std::string& what, const std::string& why) {
    missing_.push_back({section, what, why});
}

int FigureTable::print() const {
    struct Line {
        std::string cells[7];
    };
    std::vector<Line> lines;
    // Runs parallel to lines: entry i names the section of line i, so both must be appended
    // together.
    std::vector<std::string> sectionOf;
    int misses = 0;
    for (const Figure& f : figures_) {
        Line l;
        l.cells[0] = f.what;
        l.cells[1] = number(f.value, decimalsFor(f.value)) + " " + f.unit;
        if (f.baseline) l.cells[2] = number(*f.baseline, decimalsFor(*f.baseline)) + " " + f.unit;
        // A zero baseline still shows in its column but gives no ratio, which avoids a division by
        // zero.
        const bool hasRatio = f.baseline && *f.baseline > 0;
        const double ratio = hasRatio ? f.value / *f.baseline : 0;
        if (hasRatio) l.cells[3] = number(ratio, 2) + "x";
        bool ok = true;
        switch (f.target) {
            case Target::RatioAtMost:
                l.cells[4] = "<= " + number(f.limit, 2) + "x";
                // Judged on the unrounded ratio, so 1.504 against a limit of 1.5 prints as 1.50x
                // and still misses. Without a ratio the target counts as missed.
                ok = hasRatio && ratio <= f.limit;
                break;
            case Target::ValueAtMost:
                l.cells[4] = "<= " + number(f.limit, decimalsFor(f.limit)) + " " + f.unit;
                ok = f.value <= f.limit;
                break;
            case Target::None: break;
        }
        l.cells[5] = f.target == Target::None ? "" : ok ? "ok" : "MISS";
        if (!ok) ++misses;
        l.cells[6] = f.note;
        lines.push_back(l);
        sectionOf.push_back(f.section);
    }
    // Unmeasured entries follow all the figures and do not add to misses.
    for (const Missing& m : missing_) {
        Line l;
        l.cells[0] = m.what;
        l.cells[1] = "-";
        l.cells[5] = "not run";
        l.cells[6] = m.why;
        lines.push_back(l);
        sectionOf.push_back(m.section);
    }

    const char* heads[7] = {"figure", "game", "raw baseline", "ratio", "target", "", "note"};
    std::size_t width[7];
    for (int c = 0; c < 7; ++c) {
        width[c] = std::string(heads[c]).size();
        for (const Line& l : lines) width[c] = std::max(width[c], l.cells[c].size());
    }
    // Headings are printed in the first column inside two pairs of asterisks, hence the 4. Without
    // this a long heading would make the unsigned pad length in row wrap around.
    for (const std::string& s : sectionOf) width[0] = std::max(width[0], s.size() + 4);
    auto row = [&](const std::string* cells) {
        std::string text = "|";
        for (int c = 0; c < 7; ++c) {
            std::string cell = cells[c];
            // Numbers line up on the right, words on the left.
            const bool right = c >= 1 && c <= 3;
            const std::string pad(width[c] - cell.size(), ' ');
            text += " " + (right ? pad + cell : cell + pad) + " |";
        }
        std::puts(text.c_str());
    };
    std::string headCells[7];
    for (int c = 0; c < 7; ++c) headCells[c] = heads[c];
    row(headCells);
    std::string rule[7];
    for (int c = 0; c < 7; ++c) rule[c] = std::string(width[c], '-');
    row(rule);
    std::string current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A heading is printed whenever the section changes from the line before, so figures of
        // one section should be added next to each other.
        if (sectionOf[i] != current) {
            current = sectionOf[i];
            std::string cells[7];
            cells[0] = "**" + current + "**";
            row(cells);
        }
        row(lines[i].cells);
    }
    return misses;
}

}  // namespace bench
