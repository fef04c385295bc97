#pragma once
// The jingles, as the tests' oracle, and how tone_player is told to play
// them the way the game does.

#include <array>
#include <string>
#include <vector>

#include "support/jingle_table.h"

namespace triviast {

// The jingles from the tests' one table: frequency in Hz and duration in ms of
// each note; after every note 1 ms of silence, after the last the final gap.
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
inline const std::vector<Jingle>& jingles() {
    static const std::vector<Jingle> all = [] {
        std::vector<Jingle> result;
        for (const TableJingle& row : jingleTable()) {
            Jingle jingle{row.setting, static_cast<int>(row.notes.size()), {}, row.finalGap};
            for (std::size_t i = 0; i < row.notes.size() && i < jingle.notes.size(); ++i)
                jingle.notes[i] = {row.notes[i].frequency, row.notes[i].milliseconds};
            result.push_back(jingle);
        }
        return result;
    }();
    return all;
}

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
