#pragma once
// The expected screens of tests/screens (its README says how they are written):
// the one copy of each screen that the unit, end-to-end and browser tests share.

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "watched_console.h"

namespace triviast {

// What a screen file leaves to the test.
struct ScreenValues {
    std::map<std::string, std::string, std::less<>> text;  // {key}
    std::map<char, int> colours;                           // a lower-case colour letter
    std::set<std::string, std::less<>> flags;              // [flag] sections placed
};

class GoldenScreen {
public:
    // Throws std::runtime_error when the file is missing or needs a value not given.
    GoldenScreen(std::string_view name, const ScreenValues& values);

    // In the forms of dumpScreen and colourRow.
    [[nodiscard]] std::string dump() const;
    [[nodiscard]] std::string row(int row) const;
    [[nodiscard]] std::string colourRow(int row) const;
    [[nodiscard]] Cursor cursor() const { return cursor_; }

private:
    void place(int row, int column, char colour, std::string_view text);

    std::array<std::array<std::string, screenColumns>, screenRows> cells_{};
    std::array<std::array<char, screenColumns>, screenRows> colours_{};
    Cursor cursor_{1, 1};
};

// The shown screen is the golden one: every row, every colour, the cursor.
void expectShows(const Screen& shown, const GoldenScreen& expected);

// The lines of a table of tests/screens, each split at its '|'.
std::vector<std::vector<std::string>> goldenTable(std::string_view fileName);
// From colours.txt.
int goldenPlayerColour(int player);
int goldenPointsColour(int points);
// From titles.txt: the standings' title for a score, empty for none.
std::string goldenTitle(int score);

// The values of the header: the player, the name, the score and the player's colour.
ScreenValues playerValues(int player, std::string_view name, int score);
// A box (1 to 3) of the turn screen: the label rows of its category, as
// box_labels.txt names it, its points and their colour.
void addBox(ScreenValues& values, int box, std::string_view category, int points);

}  // namespace triviast
