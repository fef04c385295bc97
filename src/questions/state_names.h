#pragma once
// The fifty state names, by which a StateIndex becomes the text on screen, and the
// two pickers every fact step draws its wording and its wrong answers with.

#include <array>
#include <string_view>

#include "console/fixed_text.h"
#include "console/random_numbers.h"

namespace triviast {

// 1..50, the states in alphabetical order. Every fact table uses this order.
using StateIndex = int;

inline constexpr StateIndex stateCount = 50;

// Indexes by name, so that tables can refer to other states readably.
namespace states {
// clang-format off
enum : StateIndex {
    alabama = 1, alaska, arizona, arkansas, california, colorado, connecticut, delaware, florida, georgia,
    hawaii, idaho, illinois, indiana, iowa, kansas, kentucky, louisiana, maine, maryland,
    massachusetts, michigan, minnesota, mississippi, missouri, montana, nebraska, nevada, newHampshire,
    newJersey, newMexico, newYork, northCarolina, northDakota, ohio, oklahoma, oregon, pennsylvania,
    rhodeIsland, southCarolina, southDakota, tennessee, texas, utah, vermont, virginia, washington,
    westVirginia, wisconsin, wyoming,
};
// clang-format on
}  // namespace states
static_assert(states::wyoming == stateCount);

// Upper case, one blank between words; entry 0 is state 1.
inline constexpr auto stateNames = std::to_array<std::string_view>({
    "ALABAMA",         // 1
    "ALASKA",          // 2
    "ARIZONA",         // 3
    "ARKANSAS",        // 4
    "CALIFORNIA",      // 5
    "COLORADO",        // 6
    "CONNECTICUT",     // 7
    "DELAWARE",        // 8
    "FLORIDA",         // 9
    "GEORGIA",         // 10
    "HAWAII",          // 11
    "IDAHO",           // 12
    "ILLINOIS",        // 13
    "INDIANA",         // 14
    "IOWA",            // 15
    "KANSAS",          // 16
    "KENTUCKY",        // 17
    "LOUISIANA",       // 18
    "MAINE",           // 19
    "MARYLAND",        // 20
    "MASSACHUSETTS",   // 21
    "MICHIGAN",        // 22
    "MINNESOTA",       // 23
    "MISSISSIPPI",     // 24
    "MISSOURI",        // 25
    "MONTANA",         // 26
    "NEBRASKA",        // 27
    "NEVADA",          // 28
    "NEW HAMPSHIRE",   // 29
    "NEW JERSEY",      // 30
    "NEW MEXICO",      // 31
    "NEW YORK",        // 32
    "NORTH CAROLINA",  // 33
    "NORTH DAKOTA",    // 34
    "OHIO",            // 35
    "OKLAHOMA",        // 36
    "OREGON",          // 37
    "PENNSYLVANIA",    // 38
    "RHODE ISLAND",    // 39
    "SOUTH CAROLINA",  // 40
    "SOUTH DAKOTA",    // 41
    "TENNESSEE",       // 42
    "TEXAS",           // 43
    "UTAH",            // 44
    "VERMONT",         // 45
    "VIRGINIA",        // 46
    "WASHINGTON",      // 47
    "WEST VIRGINIA",   // 48
    "WISCONSIN",       // 49
    "WYOMING",         // 50
});
static_assert(stateNames.size() == stateCount);

// The row of state s (1..50) in a table of fifty rows in state order.
template <typename Row>
constexpr const Row& rowOf(const std::array<Row, stateCount>& table, StateIndex s) {
    return table[static_cast<std::size_t>(s - 1)];
}

constexpr std::string_view stateName(StateIndex s) {
    return rowOf(stateNames, s);
}

// Writes the names of i1, i2, i3 into out1, out2, out3, each cut at 30 characters.
template <std::size_t W1, std::size_t W2, std::size_t W3>
void lookUpStateNames(StateIndex i1, StateIndex i2, StateIndex i3, FixedText<W1>& out1, FixedText<W2>& out2,
                      FixedText<W3>& out3) {
    out1 = FixedText<30>(stateName(i1));
    out2 = FixedText<30>(stateName(i2));
    out3 = FixedText<30>(stateName(i3));
}

struct StatePair {
    StateIndex first;
    StateIndex second;
};

// Two different indexes in 1..limit, both different from a. Reseeds the generator
// from the clock between its two draws on every pass, so every later draw of the
// game continues from a clock-based seed.
StatePair pickTwoOthers(RandomNumbers& random, StateIndex a, int limit);

struct OneSidedPair {
    StatePair others;
    bool answerIsLowest;  // the key of the answer is below both others' keys, else above both
};

// Two other states of the fifty, drawn by pickTwoOthers again until the key of s
// (keyOf(s), any ordered value) is below both of theirs or above both, so that s
// is the first or the last of the three. The fact tables prove that every state
// has such a pair.
template <typename KeyOf>
OneSidedPair pickTwoOnOneSide(RandomNumbers& random, StateIndex s, KeyOf keyOf) {
    const auto key = keyOf(s);
    for (;;) {
        const StatePair others = pickTwoOthers(random, s, stateCount);
        const auto key1 = keyOf(others.first);
        const auto key2 = keyOf(others.second);
        if (key < key1 && key < key2) return {others, true};
        if (key > key1 && key > key2) return {others, false};
    }
}

}  // namespace triviast
