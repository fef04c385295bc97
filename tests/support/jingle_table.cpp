/*
 * Parses the jingle file on the first call of jingleTable() and hands out the same vector
 * afterwards. A line gives a setting, its notes as frequency/milliseconds, then gap with a number
 * and next with a setting. A line that fails these checks ends the process with status 2.
 */
#include "support/jingle_table.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace triviast {
namespace {

[[noreturn]] void badTable(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", TRIVIAST_JINGLES_FILE, why.c_str());
    std::exit(2);
}

std::vector<TableJingle> readTable() {
    std::ifstream file(TRIVIAST_JINGLES_FILE);
    if (!file) badTable("cannot be read");
    std::vector<TableJingle> table;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string setting;
        words >> setting;
        TableJingle jingle{setting.empty() ? '\0' : setting[0], {}, 0, '\0'};
        std::string word;
        while (words >> word && word != "gap") {
            TableNote note{};
            char slash = 0;
            std::istringstream parts(word);
            if (!(parts >> note.frequency >> slash >> note.milliseconds) || slash != '/')
                badTable("bad note " + word);
            jingle.notes.push_back(note);
        }
        std::string next;
        // For "Y 440/100 gap 50 next N" the loop stops at gap, and 50, next and N are read here.
        // Without a gap, word still holds the last note and fails the first test.
        if (word != "gap" || !(words >> jingle.finalGap >> word >> next) || word != "next" ||
            setting.size() != 1 || next.size() != 1 || jingle.notes.empty())
            badTable("bad line: " + line);
        jingle.next = next[0];
        table.push_back(jingle);
    }
    if (table.size() != 8) badTable("not eight jingles");
    return table;
}

}  // namespace

const std::vector<TableJingle>& jingleTable() {
    static const std::vector<TableJingle> table = readTable();
    return table;
}

}  // namespace triviast
