#pragma once
// Which screen of tests/screens a shown screen is, and the values it shows, from
// the screens' files alone: the players of whole runs ask this, so that no text
// of the game is written in them.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace triviast {

enum class ScreenName {
    Intro,
    Count,
    Name,
    Sound,
    Board,
    Question,  // waiting for the answer
    Verdict,   // the question answered: question.screen's [verdict]
    Summary,
    Final,
    Again,
    Same,
    Notice,
    Unknown,
};

// "intro", "count", ... "notice", "unknown".
std::string_view screenNameText(ScreenName name);

struct ShownScreen {
    ScreenName name = ScreenName::Unknown;
    std::set<std::string, std::less<>> flags;                // the [flag] sections it shows
    std::map<std::string, std::string, std::less<>> values;  // {key}: what stands there, UTF-8

    [[nodiscard]] bool has(std::string_view key) const { return values.contains(key); }
    // Throws std::logic_error when the screen shows no such value.
    [[nodiscard]] const std::string& value(std::string_view key) const;
};

// A screen is one of a file's, for some set of its flags, when every cell the file
// fixes whatever the values shows what the file says (a cell no piece writes is
// blank, but on the notice, whose file leaves out the notice's own texts), and
// every piece with a {key} reads: the text after each value stands on its row,
// and after the piece only what the pieces before it left. A value runs to the
// text that follows it in its piece; one that ends its piece runs to the next
// piece on its row, less what the pieces before it left there and its trailing
// blanks. Unknown when no file's screen matches; throws std::logic_error when
// screens of two names match.
ShownScreen readScreen(const Screen& screen);
inline ScreenName recognise(const Screen& screen) {
    return readScreen(screen).name;
}

}  // namespace triviast
