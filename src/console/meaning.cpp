// What a screen means, gathered from the writes that drew it. Each cell remembers
// the write that put it there; a write's words are read back from the cells it
// still holds, so a word written over or cleared is gone from the meaning as it
// is from the screen, and no word is kept twice.

#include <algorithm>

#include "console/console.h"

namespace triviast {

namespace {

constexpr std::size_t cellIndex(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

bool isBlank(const Cell& cell) {
    return cell.character == U' ' && cell.marks[0] == 0;
}

// The words of one write's cells, without the blanks at either end.
std::string spanText(const Screen& screen, const std::vector<CellSpan>& spans) {
    std::string text;
    std::size_t pendingBlanks = 0;
    for (const CellSpan& span : spans) {
        if (!text.empty()) pendingBlanks = std::max<std::size_t>(pendingBlanks, 1);  // a new row
        for (int column = span.column; column < span.column + span.columns; ++column) {
            const Cell& cell = screen.at(column, span.row);
            if (cell.character == wideTail) continue;
            if (isBlank(cell)) {
                if (!text.empty()) ++pendingBlanks;
                continue;
            }
            text.append(pendingBlanks, ' ');
            pendingBlanks = 0;
            appendUtf8(text, cell.character);
            for (char32_t mark : cell.marks)
                if (mark != 0) appendUtf8(text, mark);
        }
    }
    return text;
}

const Cell* firstWordCell(const Screen& screen, const std::vector<CellSpan>& spans) {
    for (const CellSpan& span : spans)
        for (int column = span.column; column < span.column + span.columns; ++column)
            if (!isBlank(screen.at(column, span.row))) return &screen.at(column, span.row);
    return nullptr;
}

}  // namespace

void Console::markCell(int column, int row) {
    std::uint16_t& write = writeOf_[cellIndex(column, row)];
    if (framing_) {
        write = 0;
        return;
    }
    if (!writing_) {
        if (writes_.size() >= writesKept) dropUnseenWrites();
        writes_.push_back({++writeNumber_, item_, itemChoice_});
        writing_ = true;
    }
    write = static_cast<std::uint16_t>(writes_.size());
}

void Console::forgetCell(int column, int row) {
    writeOf_[cellIndex(column, row)] = 0;
}

void Console::dropUnseenWrites() {
    std::vector<std::uint16_t> renumbered(writes_.size() + 1, 0);
    for (std::uint16_t write : writeOf_)
        if (write != 0) renumbered[write] = 1;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        if (renumbered[i + 1] == 0) continue;
        writes_[kept] = writes_[i];
        renumbered[i + 1] = static_cast<std::uint16_t>(++kept);
    }
    writes_.resize(kept);
    for (std::uint16_t& write : writeOf_) write = renumbered[write];
}

const Meaning& Console::meaning() {
    // Each write's cells, row by row.
    std::vector<std::vector<CellSpan>> spans(writes_.size());
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const std::uint16_t write = writeOf_[cellIndex(column, row)];
            if (write == 0) continue;
            std::vector<CellSpan>& own = spans[write - 1U];
            if (!own.empty() && own.back().row == row && own.back().column + own.back().columns == column)
                ++own.back().columns;
            else
                own.push_back({row, column, 1});
        }
    }

    meaning_.items.clear();
    // Where each grouped item went among the items, by its number on this screen.
    std::vector<std::size_t> placeOfItem(items_ + 1U, 0);
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        const Write& write = writes_[i];
        std::string text = spanText(screen_, spans[i]);
        if (text.empty()) continue;  // blanks say nothing
        const Cell& first = *firstWordCell(screen_, spans[i]);
        const bool fresh = write.number > numberAtKey_;
        std::size_t& place = placeOfItem[write.item];
        if (write.item == 0 || place == 0) {
            meaning_.items.push_back({text, {{text, first.text, first.background}}, write.choice, spans[i],
                                      write.number, fresh});
            if (write.item != 0) place = meaning_.items.size();
            continue;
        }
        MeaningItem& item = meaning_.items[place - 1];
        // The next row goes on a line; further down is another clause.
        const std::string_view join = spans[i].front().row <= item.cells.back().row + 1 ? " " : ", ";
        text.insert(0, join);
        item.text += text;
        item.pieces.push_back({std::move(text), first.text, first.background});
        item.cells.insert(item.cells.end(), spans[i].begin(), spans[i].end());
        item.fresh = item.fresh || fresh;
    }
    meaning_.prompt = prompt_.kind;
    meaning_.keys = prompt_.keys;
    meaning_.lineColumns = prompt_.lineColumns;
    meaning_.screenNumber = screenNumber_;
    return meaning_;
}

}  // namespace triviast
