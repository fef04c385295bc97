#include "tone_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace triviast {

std::vector<HeardNote> heardNotes(const std::vector<ToneEvent>& log, std::uint64_t endMilliseconds) {
    std::vector<HeardNote> notes;
    for (std::size_t i = 0; i < log.size(); i += 2) {
        if (log[i].kind != ToneEvent::Kind::Start || i + 1 >= log.size() ||
            log[i + 1].kind != ToneEvent::Kind::Stop) {
            notes.push_back({-1, 0, 0});
            return notes;
        }
        const std::uint64_t next = i + 2 < log.size() ? log[i + 2].atMilliseconds : endMilliseconds;
        notes.push_back({log[i].frequency,
                         static_cast<int>(log[i + 1].atMilliseconds - log[i].atMilliseconds),
                         static_cast<int>(next - log[i + 1].atMilliseconds)});
    }
    return notes;
}

namespace {

JingleNotes jingle(char setting, std::vector<std::pair<int, int>> notes, int finalGap, char next) {
    JingleNotes result{setting, {}, next};
    for (const auto& [frequency, milliseconds] : notes) result.notes.push_back({frequency, milliseconds, 1});
    result.notes.back().gapAfter = finalGap;
    return result;
}

}  // namespace

const std::vector<JingleNotes>& expectedJingles() {
    // clang-format off
    static const std::vector<JingleNotes> jingles{
        jingle('Y', {{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}}, 1, '2'),
        jingle('2', {{659, 250}, {698, 250}, {784, 250}, {880, 250}, {988, 250}, {784, 625}}, 20, '3'),
        jingle('3', {{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}}, 20, '4'),
        jingle('4', {{1175, 250}, {1111, 250}, {1175, 250}, {1319, 250}, {880, 250}, {1175, 625}}, 20, '5'),
        jingle('5', {{659, 250}, {1319, 375}, {1319, 125}, {1175, 250}, {1046, 250}, {1046, 375}, {988, 125}, {988, 250}}, 20, '6'),
        jingle('6', {{1047, 250}, {1175, 250}, {988, 250}, {880, 250}, {784, 250}, {1047, 625}}, 20, '7'),
        jingle('7', {{1047, 250}, {1047, 375}, {880, 125}, {880, 250}, {1047, 250}, {1047, 375}, {784, 125}, {784, 250}}, 1, '8'),
        jingle('8', {{784, 250}, {880, 250}, {1047, 250}, {784, 250}, {1175, 250}, {1047, 625}}, 1, 'Y'),
    };
    // clang-format on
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
