#pragma once
// Timings of one measured thing: samples in milliseconds and their median and spread.

#include <cstddef>
#include <vector>

namespace bench {

// Milliseconds from a monotonic clock.
double nowMs();

class SampleSet {
public:
    void add(double ms) { samples_.push_back(ms); }
    std::size_t size() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }
    // The middle sample (the mean of the two middle ones for an even count); 0 when empty.
    double median() const { return quantile(0.5); }
    // The sample below which a fraction q (0 to 1) of the samples lie, by linear interpolation.
    double quantile(double q) const;

private:
    std::vector<double> samples_;
};

}  // namespace bench
