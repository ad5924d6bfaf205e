#include "bench/size_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace bench {

namespace {

std::string number(double v) {
    char text[32];
    const double size = v < 0 ? -v : v;
    std::snprintf(text, sizeof text, "%.*f", size >= 100 ? 0 : size >= 10 ? 1 : 2, v);
    return text;
}

std::string withUnit(double v, const std::string& unit) { return number(v) + (unit == "x" ? "x" : " " + unit); }

}  // namespace

std::vector<ScreenSize> defaultScreenSizes() {
    return {{1024, 576}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {2532, 1170}};
}

bool parseScreenSizes(const std::string& text, std::vector<ScreenSize>& sizes) {
    sizes.clear();
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        if (std::sscanf(item.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
        if (w < 320 || h < 180 || w > 8192 || h > 8192) return false;
        if (std::find(sizes.begin(), sizes.end(), ScreenSize{w, h}) == sizes.end()) sizes.push_back({w, h});
    }
    return !sizes.empty();
}

void SizeTable::row(const std::string& key, std::string group, std::string what, std::string unit, Judge judge,
                    std::vector<Goal> goals, double slack) {
    if (find(key)) return;
    Row r;
    r.key = key;
    r.group = std::move(group);
    r.what = std::move(what);
    r.unit = std::move(unit);
    r.judge = judge;
    r.goals = std::move(goals);
    r.slack = slack;
    rows_.push_back(std::move(r));
}

SizeTable::Row* SizeTable::find(const std::string& key) {
    for (Row& r : rows_)
        if (r.key == key) return &r;
    return nullptr;
}

void SizeTable::set(const std::string& key, const ScreenSize& size, double value) {
    if (Row* r = find(key)) {
        r->values[size.name()] = value;
        r->why.erase(size.name());
    }
}

void SizeTable::missing(const std::string& key, const ScreenSize& size, const std::string& why) {
    if (Row* r = find(key)) r->why[size.name()] = why;
}

bool SizeTable::empty() const {
    for (const Row& r : rows_)
        if (!r.values.empty() || !r.why.empty()) return false;
    return true;
}

int SizeTable::print() const {
    // Only the rows something was measured for (or tried): a run with --only prints its own rows.
    std::vector<const Row*> shown;
    for (const Row& r : rows_)
        if (!r.values.empty() || !r.why.empty()) shown.push_back(&r);
    const std::size_t columns = sizes_.size() + 2;
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> groupOf;
    std::vector<std::string> reasons;
    int misses = 0;
    for (const Row* r : shown) {
        std::vector<std::string> cells(columns);
        cells[0] = r->what;
        for (std::size_t c = 0; c < sizes_.size(); ++c) {
            const std::string name = sizes_[c].name();
            const auto value = r->values.find(name);
            if (value == r->values.end()) {
                const auto why = r->why.find(name);
                if (why != r->why.end()) {
                    reasons.push_back(name + ", " + r->what + ": " + why->second);
                    cells[c + 1] = "- [" + std::to_string(reasons.size()) + "]";
                }
                continue;
            }
            std::string cell = withUnit(value->second, r->unit);
            for (const Goal& g : r->goals) {
                if (!(g.size == sizes_[c])) continue;
                const bool ok = r->judge == Judge::AtMost ? value->second <= g.limit + r->slack
                                                          : value->second >= g.limit - r->slack;
                cell += ok ? " ok" : " MISS";
                if (!ok) ++misses;
            }
            cells[c + 1] = cell;
        }
        // The goal: sizes with the same limit said together.
        std::string goal;
        std::vector<bool> said(r->goals.size(), false);
        for (std::size_t i = 0; i < r->goals.size(); ++i) {
            if (said[i]) continue;
            std::string at;
            for (std::size_t j = i; j < r->goals.size(); ++j) {
                if (said[j] || r->goals[j].limit != r->goals[i].limit) continue;
                said[j] = true;
                at += (at.empty() ? "" : ", ") + r->goals[j].size.name();
            }
            goal += (goal.empty() ? "" : "; ") + std::string(r->judge == Judge::AtMost ? "<= " : ">= ") +
                    withUnit(r->goals[i].limit, r->unit) + " at " + at;
        }
        cells[columns - 1] = goal;
        lines.push_back(cells);
        groupOf.push_back(r->group);
    }

    std::vector<std::string> heads(columns);
    heads[0] = "figure";
    for (std::size_t c = 0; c < sizes_.size(); ++c) heads[c + 1] = sizes_[c].name();
    heads[columns - 1] = "goal";
    std::vector<std::size_t> width(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        width[c] = heads[c].size();
        for (const auto& l : lines) width[c] = std::max(width[c], l[c].size());
    }
    for (const std::string& g : groupOf) width[0] = std::max(width[0], g.size() + 4);
    auto print = [&](const std::vector<std::string>& cells) {
        std::string text = "|";
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string pad(width[c] - cells[c].size(), ' ');
            // Numbers line up on the right, words on the left.
            const bool right = c >= 1 && c + 1 < columns;
            text += " " + (right ? pad + cells[c] : cells[c] + pad) + " |";
        }
        std::puts(text.c_str());
    };
    print(heads);
    std::vector<std::string> rule(columns);
    for (std::size_t c = 0; c < columns; ++c) rule[c] = std::string(width[c], '-');
    print(rule);
    std::string current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (groupOf[i] != current) {
            current = groupOf[i];
            std::vector<std::string> cells(columns);
            cells[0] = "**" + current + "**";
            print(cells);
        }
        print(lines[i]);
    }
    if (!notes_.empty() || !reasons.empty()) std::puts("");
    for (const std::string& n : notes_) std::printf("%s\n", n.c_str());
    for (std::size_t i = 0; i < reasons.size(); ++i) std::printf("[%zu] %s\n", i + 1, reasons[i].c_str());
    return misses;
}

}  // namespace bench
