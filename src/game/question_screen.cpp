#include <array>

#include "game/game.h"
#include "game/screen_text.h"

namespace triviast {

namespace {

// One row per jingle of the cycle: its notes (six or eight, the console's Note: Hz
// and milliseconds), the wait after the last
// note in place of the 1 ms gap, and the jingle that plays next. 'Y' and '3' share
// their notes and differ in the final gap; '5' has 1046 Hz where the others have
// 1047, and '4' has 1111 Hz.
struct Jingle {
    SoundSetting setting;
    int noteCount;
    std::array<Note, 8> notes;
    int finalGap;
    SoundSetting next;
};

// clang-format off
constexpr std::array<Jingle, 8> jingles{{
    {'Y', 8, {{{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}}}, 1, '2'},
    {'2', 6, {{{659, 250}, {698, 250}, {784, 250}, {880, 250}, {988, 250}, {784, 625}}}, 20, '3'},
    {'3', 8, {{{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}}}, 20, '4'},
    {'4', 6, {{{1175, 250}, {1111, 250}, {1175, 250}, {1319, 250}, {880, 250}, {1175, 625}}}, 20, '5'},
    {'5', 8, {{{659, 250}, {1319, 375}, {1319, 125}, {1175, 250}, {1046, 250}, {1046, 375}, {988, 125}, {988, 250}}}, 20, '6'},
    {'6', 6, {{{1047, 250}, {1175, 250}, {988, 250}, {880, 250}, {784, 250}, {1047, 625}}}, 20, '7'},
    {'7', 8, {{{1047, 250}, {1047, 375}, {880, 125}, {880, 250}, {1047, 250}, {1047, 375}, {784, 125}, {784, 250}}}, 1, '8'},
    {'8', 6, {{{784, 250}, {880, 250}, {1047, 250}, {784, 250}, {1175, 250}, {1047, 625}}}, 1, 'Y'},
}};
// clang-format on

constexpr bool jinglesAreWellFormed() {
    for (const Jingle& jingle : jingles) {
        if (jingle.noteCount != 6 && jingle.noteCount != 8) return false;
        for (int i = 0; i < 8; ++i) {
            const bool played = jingle.notes[static_cast<std::size_t>(i)].frequency != 0;
            if (played != (i < jingle.noteCount)) return false;
        }
    }
    return true;
}
static_assert(jinglesAreWellFormed());

void writeExplanations(Console& console, const Question& question) {
    writeLineAt(console, 10, 17, question.explain1.view());
    writeLineAt(console, 10, 18, question.explain2.view());
    writeLineAt(console, 10, 19, question.explain3.view());
}

// The question on rows 7 and 8 and its choices on rows 10 to 12, in the colour of
// its points.
void writeQuestion(Console& console, const Question& question) {
    console.beginItem();
    console.moveCursor(10, 7);
    console.writeText("Q: ");
    writeLine(console, question.line1.view());
    console.moveCursor(10, 8);
    console.writeText("   ");
    writeLine(console, question.line2.view());
    console.beginItem(U'A');
    console.moveCursor(10, 10);
    console.writeText("   A.  ");
    writeLine(console, question.choice1.view());
    console.beginItem(U'B');
    console.moveCursor(10, 11);
    console.writeText("   B.  ");
    writeLine(console, question.choice2.view());
    console.beginItem(U'C');
    console.moveCursor(10, 12);
    console.writeText("   C.  ");
    writeLine(console, question.choice3.view());
    console.endItem();
}

// Still in the colour of the points: the verdict and the explanations; then the
// points go to the player, the header shows the new score and the jingle plays.
void showRightAnswer(Console& console, GameState& state, char answer) {
    console.moveCursor(10, 15);
    console.writeText("YES, ANSWER ");
    console.writeChar(static_cast<char32_t>(answer));
    writeLine(console, " IS CORRECT.");
    writeExplanations(console, state.question);
    state.scores[state.currentPlayer] =
        static_cast<std::int16_t>(state.scores[state.currentPlayer] + state.chosenPoints);
    writePlayerHeader(console, state);
    if (state.soundSetting != 'N') playJingle(console, state.soundSetting);
}

// In light grey: the answer given, the right letter and the explanations.
void showWrongAnswer(Console& console, const Question& question, char answer) {
    console.moveCursor(10, 15);
    console.setTextColour(lightGrey);
    console.writeText("NO, ");
    console.writeChar(static_cast<char32_t>(answer));
    console.writeText(" IS INCORRECT.  ");
    console.writeChar(static_cast<unsigned char>(question.answerLetter));
    writeLine(console, " IS CORRECT.");
    writeExplanations(console, question);
}

}  // namespace

void playJingle(Console& console, SoundSetting& soundSetting) {
    for (const Jingle& jingle : jingles) {
        if (jingle.setting != soundSetting) continue;
        for (int i = 0; i < jingle.noteCount; ++i) {
            const Note& note = jingle.notes[static_cast<std::size_t>(i)];
            console.startTone(note.frequency);
            console.waitMilliseconds(note.milliseconds);
            console.stopTone();
            console.waitMilliseconds(i + 1 == jingle.noteCount ? jingle.finalGap : 1);
        }
        soundSetting = jingle.next;
        return;
    }
}

void askQuestion(Console& console, GameState& state) {
    const Question& question = state.question;
    startScreen(console, state);
    writePlayerHeader(console, state);
    setPointsColour(console, state.chosenPoints);
    writeQuestion(console, question);

    writeLineAt(console, 10, 22, "PLEASE SELECT ANSWER A, B, OR C.");
    console.moveCursor(43, 22);
    const char answer = static_cast<char>(readChoice(console, answerChoice));
    console.moveCursor(10, 22);
    console.clearToLineEnd();
    if (answer == question.answerLetter)
        showRightAnswer(console, state, answer);
    else
        showWrongAnswer(console, question, answer);

    setPlayerColour(console, state.currentPlayer);
    writeLineAt(console, 26, 22, "PRESS ANY KEY TO CONTINUE.");
    console.moveCursor(53, 22);
    console.readKey();
}

}  // namespace triviast
