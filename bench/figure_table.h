#pragma once
// The one table the benchmark prints: every figure with its raw baseline (when it has one), the
// ratio, the target and whether it is met.

#include <optional>
#include <string>
#include <vector>

namespace bench {

class FigureTable {
public:
    // How a figure is judged.
    enum class Target {
        RatioAtMost,  // game / baseline at most `limit`
        ValueAtMost,  // the game's value at most `limit` (in its unit)
        None,         // shown for reference
    };
    struct Figure {
        std::string section;
        std::string what;
        double value = 0;
        std::string unit = "ms";
        std::optional<double> baseline;
        Target target = Target::None;
        double limit = 0;
        std::string note;
    };

    // A time in ms beside its raw baseline, judged by their ratio.
    static Figure ratio(std::string section, std::string what, double value, double baseline, double limit,
                        std::string note) {
        return {std::move(section), std::move(what), value, "ms", baseline, Target::RatioAtMost, limit, std::move(note)};
    }
    void add(Figure figure) { figures_.push_back(std::move(figure)); }
    // A figure that could not be measured, with the reason.
    void missing(const std::string& section, const std::string& what, const std::string& why);
    bool empty() const { return figures_.empty() && missing_.empty(); }
    // Prints the table to standard output; the number of figures that miss their target.
    int print() const;

private:
    std::vector<Figure> figures_;
    struct Missing {
        std::string section, what, why;
    };
    std::vector<Missing> missing_;
};

}  // namespace bench
