// The benchmark's interval for the median of its paired ratios: the ranks it
// takes must be those of the binomial tables, or the benchmark would call a
// comparison decided on a narrower interval than 95 %.

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "paired_ratios.h"

TEST(MedianInterval, RanksAreThoseOfTheBinomialTables)
{
    // n, then k: the interval is the k-th value from each end, holding the
    // median with a probability of at least 95 % (1 - 2 P(B <= k - 1)).
    const struct
    {
        size_t n, k;
    } cases[] = {{0, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 2}, {10, 2}, {20, 6}, {30, 10}, {50, 18}, {100, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(MedianIntervalRank(c.n), c.k) << c.n << " values";
}

TEST(MedianInterval, IsBoundedByTheRankedRatiosWhateverTheirOrder)
{
    std::vector<double> ratios;
    for (int i = 1; i <= 20; ++i)
        ratios.push_back(1 + i / 100.0);
    std::shuffle(ratios.begin(), ratios.end(), std::mt19937(7));
    const RatioInterval interval = MedianWithInterval(ratios);
    EXPECT_DOUBLE_EQ(interval.median, 1.105);
    EXPECT_DOUBLE_EQ(interval.low, 1.06);
    EXPECT_DOUBLE_EQ(interval.high, 1.15);
}

TEST(MedianInterval, DecidesOnlyWhenBothEndsLieWithinTheTolerance)
{
    const struct
    {
        const char* what;
        std::vector<double> ratios;
        bool decided;
    } cases[] = {
        {"too few for any interval", {1.0, 1.0, 1.0, 1.0, 1.0}, false},
        {"all alike", {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, true},
        {"spread within 2 %", {0.99, 1.0, 1.0, 1.0, 1.0, 1.01}, true},
        {"upper end 3 % over", {0.99, 1.0, 1.0, 1.0, 1.0, 1.03}, false},
        {"lower end 3 % under", {0.97, 1.0, 1.0, 1.0, 1.0, 1.01}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MedianWithInterval(c.ratios).Within(0.02), c.decided) << c.what;
}
