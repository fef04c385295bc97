/*
 * Edits a line at the cursor, keeping in step its text, the list of characters kept and the cells
 * that echo them. readLine passes keys to take until Enter; take hands those that edit to a
 * function that adds or erases. Changes happen only at the end of the line, and every erasure goes
 * through eraseLastKept, which undoes one whole visible character at a time.
 */
#include "console/line_editor.h"

#include <algorithm>

#include "console/spacing_marks.h"

namespace triviast {

namespace {

constexpr unsigned char clearLineByte = 0x15;  // Ctrl-U
constexpr unsigned char eraseWordByte = 0x17;  // Ctrl-W

constexpr bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
constexpr bool isEmojiModifier(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

}  // namespace

std::string Console::readLine(int maxColumns) {
    LineEditor editor(*this, maxColumns);
    while (!editor.take(readPrompted({PromptKind::line, {}, maxColumns}))) {
    }
    return editor.line();
}

bool LineEditor::take(const Key& key) {
    switch (key.kind) {
        case KeyKind::Enter:
            return true;
        case KeyKind::Backspace:
            eraseCharacter();
            return false;
        case KeyKind::Control:
            if (key.character == clearLineByte) {
                eraseLine();
                return false;
            }
            if (key.character == eraseWordByte) {
                eraseWord();
                return false;
            }
            break;
        case KeyKind::Character: {
            // Only what is echoed is kept, so the line on screen is always the line returned.
            const int width = keyColumns(key);
            if (width == 0) {
                addMark(key.character);
                return false;
            }
            if (width > 0) {
                addCharacter(key.character, width);
                return false;
            }
            break;
        }
        default:
            break;
    }
    // A key that edits nothing still ends the chance to add a mark: one typed after an arrow key
    // is dropped.
    lastKept_ = false;
    return false;
}

void LineEditor::eraseCharacter() {
    eraseLastKept();
}

void LineEditor::eraseLine() {
    while (!kept_.empty()) eraseLastKept();
}

// As a shell does: the blanks before the cursor, then the word before them.
void LineEditor::eraseWord() {
    while (!kept_.empty() && kept_.back().character == U' ') eraseLastKept();
    while (!kept_.empty() && kept_.back().character != U' ') eraseLastKept();
}

// A combining mark goes on the character typed just before it, when that was kept.
void LineEditor::addMark(char32_t mark) {
    // lastKept_ is tested first because it also guarantees that kept_ is not empty.
    if (!lastKept_ || kept_.back().marks == static_cast<int>(marksPerCell)) return;
    Screen& screen = console_.screen_;
    // Stepping back by the character's width finds its first cell: with the cursor on 12, a wide
    // character is at 10, not at its tail on 11.
    console_.lastWritten_ = &screen.at(screen.cursorColumn - kept_.back().columns, screen.cursorRow);
    if (!console_.addMark(mark)) return;
    console_.changed_ = true;
    ++kept_.back().marks;
    appendUtf8(line_, mark);
}

void LineEditor::addCharacter(char32_t character, int width) {
    // An odd count means a flag is half done: the second indicator joins the first, the third
    // starts a new flag.
    const bool joined = (!kept_.empty() && (isEmojiModifier(character) || isSpacingMark(character))) ||
                        (isRegionalIndicator(character) && flagHalves_ % 2 == 1);
    lastKept_ = false;
    // A wide character at column 80 would need column 81, so it is refused; at 79 it just fits.
    if (used_ + width > maxColumns_ || console_.screen_.cursorColumn + width - 1 > screenColumns) return;
    const std::size_t start = line_.size();
    if (!console_.putCell(character)) return;
    lastKept_ = true;
    kept_.push_back({start, width, 0, character, joined});
    flagHalves_ = isRegionalIndicator(character) ? flagHalves_ + 1 : 0;
    used_ += width;
    appendUtf8(line_, character);
}

// The last character as the player sees it, with those joined to it.
void LineEditor::eraseLastKept() {
    Screen& screen = console_.screen_;
    // Goes back as far as an entry that is not joined: for a flag the second half goes, then the
    // first, which ends the loop.
    for (bool joined = true; joined && !kept_.empty();) {
        const Kept last = kept_.back();
        kept_.pop_back();
        joined = last.joined;
        line_.resize(last.start);
        used_ -= last.columns;
        screen.cursorColumn -= last.columns;
        for (int column = screen.cursorColumn; column < screen.cursorColumn + last.columns; ++column)
        {
            screen.at(column, screen.cursorRow) = Cell{U' ', screen.textColour, screen.backgroundColour};
            console_.forgetCell(column, screen.cursorRow);
        }
    }
    flagHalves_ = 0;
    // Counted afresh, since a later letter had set it to 0: after three halves and a letter,
    // erasing the letter gives 3 again, and the next half joins the third.
    for (auto k = kept_.rbegin(); k != kept_.rend() && isRegionalIndicator(k->character); ++k) ++flagHalves_;
    console_.lastWritten_ = nullptr;
    lastKept_ = false;
    console_.changed_ = true;
}

}  // namespace triviast
