#pragma once
// The game's jingles, as the tests' oracle, and how tone_player is told to play
// them the way the game does.

#include <array>
#include <string>
#include <vector>

namespace triviast {

// The game's jingles, as the oracle: frequency in Hz and duration in ms of each
// note; after every note 1 ms of silence, after the last the final gap.
struct Note {
    int frequency;
    int milliseconds;
};
struct Jingle {
    char setting;
    int noteCount;
    std::array<Note, 8> notes;
    int finalGap;
};
constexpr std::array<Jingle, 8> jingles{{
    {'Y',
     8,
     {{{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}}},
     1},
    {'2', 6, {{{659, 250}, {698, 250}, {784, 250}, {880, 250}, {988, 250}, {784, 625}}}, 20},
    {'3',
     8,
     {{{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}}},
     20},
    {'4', 6, {{{1175, 250}, {1111, 250}, {1175, 250}, {1319, 250}, {880, 250}, {1175, 625}}}, 20},
    {'5',
     8,
     {{{659, 250}, {1319, 375}, {1319, 125}, {1175, 250}, {1046, 250}, {1046, 375}, {988, 125}, {988, 250}}},
     20},
    {'6', 6, {{{1047, 250}, {1175, 250}, {988, 250}, {880, 250}, {784, 250}, {1047, 625}}}, 20},
    {'7',
     8,
     {{{1047, 250}, {1047, 375}, {880, 125}, {880, 250}, {1047, 250}, {1047, 375}, {784, 125}, {784, 250}}},
     1},
    {'8', 6, {{{784, 250}, {880, 250}, {1047, 250}, {784, 250}, {1175, 250}, {1047, 625}}}, 1},
}};
static_assert(jingles.size() == 8);

// The arguments that make tone_player play a jingle as the game plays it.
inline void addJingle(std::vector<std::string>& arguments, const Jingle& jingle) {
    for (int i = 0; i < jingle.noteCount; ++i) {
        const Note& note = jingle.notes[static_cast<std::size_t>(i)];
        arguments.push_back(std::to_string(note.frequency) + "/" + std::to_string(note.milliseconds));
        arguments.push_back("+" + std::to_string(i + 1 < jingle.noteCount ? 1 : jingle.finalGap));
    }
}

inline int jingleMilliseconds(const Jingle& jingle) {
    int total = jingle.finalGap + jingle.noteCount - 1;
    for (int i = 0; i < jingle.noteCount; ++i)
        total += jingle.notes[static_cast<std::size_t>(i)].milliseconds;
    return total;
}

}  // namespace triviast
