#pragma once
// Reading a tone log back as notes, and the jingles as a player hears them.

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_device.h"

namespace triviast {

struct HeardNote {
    int frequency;
    int milliseconds;  // from start to stop
    int gapAfter;      // from stop to the next start, or to the end for the last note
    friend bool operator==(const HeardNote&, const HeardNote&) = default;
};

// Notes of a log that alternates start and stop; endMilliseconds closes the last gap.
// A log that does not alternate gives a note of frequency -1 where it breaks.
std::vector<HeardNote> heardNotes(const std::vector<ToneEvent>& log, std::uint64_t endMilliseconds);

struct JingleNotes {
    char setting;
    std::vector<HeardNote> notes;  // the 1 ms gap after each, the final gap after the last
    char next;
};

// The eight jingles of the cycle, note by note, from the tests' one table.
const std::vector<JingleNotes>& expectedJingles();
// The notes of jingles played one after another, from the given setting on.
std::vector<HeardNote> jingleRun(char first, int count);
// Which jingles a run of notes is made of, in order: "Y23" and so on; '?' where
// the notes match no jingle.
std::string namedJingles(const std::vector<HeardNote>& notes);

}  // namespace triviast
