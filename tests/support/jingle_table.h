#pragma once
// The jingles as a player hears them (tests/jingles.txt), read once: the one copy
// that the game, sound and web tests check what they hear against.

#include <vector>

namespace triviast {

struct TableNote {
    int frequency;
    int milliseconds;
};

struct TableJingle {
    char setting;
    std::vector<TableNote> notes;  // 1 ms of silence after each but the last
    int finalGap;
    char next;
};

// In the order of the cycle, 'Y' first. A file that cannot be read or parsed
// ends the test program with a message: no test may run against a wrong table.
const std::vector<TableJingle>& jingleTable();

}  // namespace triviast
