// The median of the benchmark's paired ratios (launcher / baseline, one pair
// of starts each) and how sure it is: a 95 % interval for the median that
// assumes nothing of the ratios' distribution, which on a shared machine, and
// under Wine most of all, has long tails that a normal approximation would
// hide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Of n values sorted, the k-th from the bottom and the k-th from the top
// bound the true median unless at most k - 1 values fall on one side of it.
// Each value falls below the median with probability 1/2, so that count is
// binomial (n, 1/2), and the interval holds the median with probability
// 1 - 2 P(B <= k - 1). This is the largest k for which that is at least 95 %;
// 0 when n is too small for any (fewer than 6 values).
inline size_t MedianIntervalRank(size_t n)
{
    double term = 1; // P(B = j), for j = 0 first
    for (size_t i = 0; i < n; ++i)
        term /= 2;
    double tail = 0; // P(B <= j)
    size_t k = 0;
    for (size_t j = 0; j < n; ++j)
    {
        tail += term;
        if (tail > 0.025)
            break;
        k = j + 1;
        term *= static_cast<double>(n - j) / static_cast<double>(j + 1);
    }
    return k;
}

struct RatioInterval
{
    double median = 0;
    double low = 0, high = 0; // the 95 % interval; both 0 for too few ratios

    // Decided when the interval lies within the tolerance of the median on
    // both sides (0.02: the median is known to within 2 %).
    bool Within(double tolerance) const
    {
        return low > 0 && low >= median * (1 - tolerance) && high <= median * (1 + tolerance);
    }
};

inline RatioInterval MedianWithInterval(std::vector<double> ratios)
{
    RatioInterval interval;
    if (ratios.empty())
        return interval;
    std::sort(ratios.begin(), ratios.end());
    interval.median = Median(ratios);
    const size_t k = MedianIntervalRank(ratios.size());
    if (k > 0)
    {
        interval.low = ratios[k - 1];
        interval.high = ratios[ratios.size() - k];
    }
    return interval;
}
