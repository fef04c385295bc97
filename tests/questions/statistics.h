#pragma once
// Chi-square against expected shares, for the tests that check a draw is honest.
// The seeds are fixed, so a pass is a pass for good; the bound is the 99.9% point.

#include <cmath>
#include <cstddef>
#include <vector>

namespace triviast {

// The 99.9% point of the chi-square distribution (Wilson-Hilferty approximation,
// within a few percent for the degrees of freedom used here).
inline double chiSquareBound(int degreesOfFreedom) {
    const double k = degreesOfFreedom;
    const double z = 3.09;
    const double c = 2.0 / (9.0 * k);
    return k * std::pow(1.0 - c + z * std::sqrt(c), 3.0);
}

struct ChiSquare {
    double value = 0;
    int degreesOfFreedom = 0;
    bool outsideSupport = false;  // something was seen where nothing was expected
};

// observed[k] counts, shares[k] the expected share of cell k (summing to 1).
inline ChiSquare chiSquare(const std::vector<double>& observed, const std::vector<double>& shares) {
    ChiSquare result;
    double total = 0;
    for (double o : observed) total += o;
    int cells = 0;
    for (std::size_t k = 0; k < observed.size(); ++k) {
        if (shares[k] <= 0) {
            if (observed[k] > 0) result.outsideSupport = true;
            continue;
        }
        const double expected = total * shares[k];
        result.value += (observed[k] - expected) * (observed[k] - expected) / expected;
        ++cells;
    }
    result.degreesOfFreedom = cells - 1;
    return result;
}

// Uniform shares over cells first..last of a vector of size cells.
inline std::vector<double> uniformShares(std::size_t cells, std::size_t first, std::size_t last) {
    std::vector<double> shares(cells, 0.0);
    for (std::size_t k = first; k <= last; ++k) shares[k] = 1.0 / static_cast<double>(last - first + 1);
    return shares;
}

}  // namespace triviast
