#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

// The q-quantile (0..1) of the values, by nearest rank; 0 for none.
inline double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}
