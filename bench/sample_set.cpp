/*
 * Reads a monotonic clock in fractional milliseconds and takes quantiles from a sorted copy,
 * leaving the samples in the order they were added.
 */
#include "bench/sample_set.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace bench {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double SampleSet::quantile(double q) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // For samples 10, 20, 30, 40 and q 0.5, at is 1.5, giving 20 + 10 * 0.5 = 25.
    const double at = std::clamp(q, 0.0, 1.0) * double(sorted.size() - 1);
    const std::size_t low = static_cast<std::size_t>(std::floor(at));
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
}

}  // namespace bench
