#pragma once
// A plain container the model and the game hold their counted things in.

#include <array>
#include <cassert>
#include <cstddef>

namespace triviast {

// A table indexed from 1, as every count of the game is (players, boxes, numbers).
template <typename T, std::size_t N>
struct OneBased {
    std::array<T, N> items{};

    [[nodiscard]] constexpr T& operator[](int index) {
        assert(index >= 1 && static_cast<std::size_t>(index) <= N);
        return items[static_cast<std::size_t>(index - 1)];
    }
    [[nodiscard]] constexpr const T& operator[](int index) const {
        assert(index >= 1 && static_cast<std::size_t>(index) <= N);
        return items[static_cast<std::size_t>(index - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
    friend constexpr bool operator==(const OneBased&, const OneBased&) = default;
};

}  // namespace triviast
