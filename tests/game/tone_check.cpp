/*
 * Turns a log of tone starts and stops into notes, and compares notes with the jingles of the test
 * table. One function reads the log; another converts the table, once, into the same note form.
 * From that shared list a run of jingles can be built by following each jingle's link to the next,
 * or a heard run can be split back into jingle settings.
 */
#include "tone_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/jingle_table.h"

namespace triviast {

std::vector<HeardNote> heardNotes(const std::vector<ToneEvent>& log, std::uint64_t endMilliseconds) {
    std::vector<HeardNote> notes;
    for (std::size_t i = 0; i < log.size(); i += 2) {
        // Events are taken in pairs, so a wrong kind or a start with no stop ends the reading. The
        // notes before the break stay in front of the marker.
        if (log[i].kind != ToneEvent::Kind::Start || i + 1 >= log.size() ||
            log[i + 1].kind != ToneEvent::Kind::Stop) {
            notes.push_back({-1, 0, 0});
            return notes;
        }
        // With a start at 100, a stop at 150 and the next start at 151, the note lasts 50 ms and
        // its gap is 1 ms.
        const std::uint64_t next = i + 2 < log.size() ? log[i + 2].atMilliseconds : endMilliseconds;
        notes.push_back({log[i].frequency,
                         static_cast<int>(log[i + 1].atMilliseconds - log[i].atMilliseconds),
                         static_cast<int>(next - log[i + 1].atMilliseconds)});
    }
    return notes;
}

const std::vector<JingleNotes>& expectedJingles() {
    static const std::vector<JingleNotes> jingles = [] {
        std::vector<JingleNotes> result;
        for (const TableJingle& row : jingleTable()) {
            JingleNotes jingle{row.setting, {}, row.next};
            for (std::size_t i = 0; i < row.notes.size(); ++i) {
                const bool last = i + 1 == row.notes.size();
                jingle.notes.push_back(
                    {row.notes[i].frequency, row.notes[i].milliseconds, last ? row.finalGap : 1});
            }
            result.push_back(jingle);
        }
        return result;
    }();
    return jingles;
}

std::vector<HeardNote> jingleRun(char first, int count) {
    std::vector<HeardNote> notes;
    char setting = first;
    for (int played = 0; played < count; ++played) {
        for (const JingleNotes& jingle : expectedJingles()) {
            if (jingle.setting != setting) continue;
            notes.insert(notes.end(), jingle.notes.begin(), jingle.notes.end());
            setting = jingle.next;
            // The setting has just changed, so going on through the list could match a later row
            // and add two jingles in one turn.
            break;
        }
    }
    return notes;
}

std::string namedJingles(const std::vector<HeardNote>& notes) {
    std::string names;
    std::size_t at = 0;
    while (at < notes.size()) {
        bool found = false;
        for (const JingleNotes& jingle : expectedJingles()) {
            const std::size_t size = jingle.notes.size();
            // The length test comes first because std::equal reads as many notes from the run as
            // the jingle has. Gaps count in the match as well as pitch and length.
            if (at + size <= notes.size() && std::equal(jingle.notes.begin(), jingle.notes.end(),
                                                        notes.begin() + static_cast<std::ptrdiff_t>(at))) {
                names += jingle.setting;
                at += size;
                found = true;
                break;
            }
        }
        if (!found) {
            names += '?';
            ++at;
        }
    }
    return names;
}

}  // namespace triviast
