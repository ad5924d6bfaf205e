#pragma once
// The table by screen size: one row a figure, one column a screen size, and the goal beside each
// row. A goal holds at some sizes only (the title's share of a memory copy at 3840x2160, say);
// the cells it judges say whether it is met.

#include <map>
#include <string>
#include <vector>

namespace bench {

// A screen of so many pixels across and down.
struct ScreenSize {
    int width = 0, height = 0;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    bool operator==(const ScreenSize&) const = default;
};

// The sizes the table measures when none are asked for: the design size (where every picture is
// copied 1:1), three desktop screens and a phone held sideways.
std::vector<ScreenSize> defaultScreenSizes();
// Parses "1920x1080,3840x2160"; false when a size is not WxH, from 320x180 (the smallest window
// the game makes) to 8192x8192.
bool parseScreenSizes(const std::string& text, std::vector<ScreenSize>& sizes);

class SizeTable {
public:
    enum class Judge { AtMost, AtLeast };
    struct Goal {
        ScreenSize size;
        double limit = 0;
    };

    explicit SizeTable(std::vector<ScreenSize> sizes) : sizes_(std::move(sizes)) {}
    const std::vector<ScreenSize>& sizes() const { return sizes_; }

    // Declares the row `key` (rows print in the order declared, under their group's heading).
    // A value within `slack` of a goal's limit still meets it (a frame rate of 59.9 is 60).
    void row(const std::string& key, std::string group, std::string what, std::string unit, Judge judge = Judge::AtMost,
             std::vector<Goal> goals = {}, double slack = 0);
    void set(const std::string& key, const ScreenSize& size, double value);
    // A cell that could not be measured, with the reason (printed below the table).
    void missing(const std::string& key, const ScreenSize& size, const std::string& why);
    // A line printed below the table (how a figure is taken).
    void note(std::string text) { notes_.push_back(std::move(text)); }
    bool empty() const;

    // Prints the table to standard output; the number of cells that miss their goal.
    int print() const;

private:
    struct Row {
        std::string key, group, what, unit;
        Judge judge = Judge::AtMost;
        std::vector<Goal> goals;
        double slack = 0;
        std::map<std::string, double> values;   // by size name
        std::map<std::string, std::string> why;  // by size name, for cells not measured
    };
    Row* find(const std::string& key);

    std::vector<ScreenSize> sizes_;
    std::vector<Row> rows_;
    std::vector<std::string> notes_;
};

}  // namespace bench
