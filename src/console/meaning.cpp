// What a screen means, gathered from the writes that drew it. Each cell remembers
// the write that put it there; a write's words are read back from the cells it
// still holds, so a word written over or cleared is gone from the meaning as it
// is from the screen, and no word is kept twice.

#include <algorithm>

#include "console/console.h"

namespace triviast {

namespace {

constexpr std::size_t cellCount = static_cast<std::size_t>(screenColumns) * screenRows;

constexpr std::size_t cellIndex(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

bool isBlank(const Cell& cell) {
    return cell.character == U' ' && cell.marks[0] == 0;
}

}  // namespace

void Console::markCell(int column, int row) {
    std::uint16_t& write = writeOf_[cellIndex(column, row)];
    if (framing_) {
        write = 0;
        return;
    }
    if (!writing_) {
        if (writeCount_ == writesKept) dropUnseenWrites();
        writes_[writeCount_++] = {++writeNumber_, item_, itemChoice_};
        writing_ = true;
    }
    write = static_cast<std::uint16_t>(writeCount_);
}

void Console::forgetCell(int column, int row) {
    writeOf_[cellIndex(column, row)] = 0;
}

// More writes than cells were kept, so some show nowhere any more: they go, the
// others keep their order.
void Console::dropUnseenWrites() {
    auto& renumbered = nextOfWrite_;
    renumbered.fill(0);
    for (std::uint16_t write : writeOf_) renumbered[write] = 1;
    std::uint16_t kept = 0;
    for (std::size_t i = 1; i <= writeCount_; ++i) {
        if (renumbered[i] == 0) continue;
        writes_[kept] = writes_[i - 1];
        renumbered[i] = ++kept;
    }
    renumbered[0] = 0;
    writeCount_ = kept;
    for (std::uint16_t& write : writeOf_) write = renumbered[write];
}

const Meaning& Console::meaning() {
    // The cells sorted by the write that holds them, each write's in reading order.
    auto& firstOf = firstOfWrite_;
    auto& byWrite = cellsByWrite_;
    firstOf.fill(0);
    for (std::uint16_t write : writeOf_) ++firstOf[write + 1U];
    for (std::size_t i = 1; i < firstOf.size(); ++i)
        firstOf[i] = static_cast<std::uint16_t>(firstOf[i] + firstOf[i - 1]);
    std::copy_n(firstOf.begin(), nextOfWrite_.size(), nextOfWrite_.begin());
    for (std::size_t cell = 0; cell < cellCount; ++cell)
        byWrite[nextOfWrite_[writeOf_[cell]]++] = static_cast<std::uint16_t>(cell);

    Meaning& m = meaning_;
    m.itemCount = m.pieceCount = m.cellCount = m.textBytes = 0;
    // Bytes go in while there is room; a write whose words do not fit is left out.
    std::size_t bytes = 0;
    const auto put = [&m, &bytes](std::string_view text) {
        if (bytes + text.size() <= m.text.size()) std::copy(text.begin(), text.end(), m.text.begin() + bytes);
        bytes += text.size();
    };
    std::uint16_t lastItem = 0;  // the grouped item the last item was, if any
    for (std::uint16_t w = 1; w <= writeCount_; ++w) {
        if (m.itemCount == Meaning::maxItems || m.pieceCount == Meaning::maxPieces) break;
        const Write& write = writes_[w - 1U];
        bytes = m.textBytes;
        std::size_t cells = m.cellCount;
        const bool joins = write.item != 0 && write.item == lastItem;
        const Cell* first = nullptr;
        std::size_t blanks = 0;
        for (std::size_t at = firstOf[w]; at < firstOf[w + 1U]; ++at) {
            const int column = byWrite[at] % screenColumns + 1;
            const int row = byWrite[at] / screenColumns + 1;
            CellSpan* last = cells > m.cellCount ? &m.cellList[cells - 1] : nullptr;
            if (last != nullptr && last->row == row && last->column + last->columns == column) {
                ++last->columns;
            } else {
                if (first != nullptr) blanks = std::max<std::size_t>(blanks, 1);  // another row or a gap
                if (cells == Meaning::maxCells) break;
                m.cellList[cells++] = {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column), 1};
            }
            const Cell& cell = screen_.at(column, row);
            if (cell.character == wideTail) continue;
            if (isBlank(cell)) {
                blanks += first != nullptr ? 1 : 0;
                continue;
            }
            if (first == nullptr) {
                first = &cell;
                // The next row goes on a line; further down is another clause.
                if (joins) put(row <= m.cellList[m.cellCount - 1U].row + 1 ? " " : ", ");
            }
            for (; blanks > 0; --blanks) put(" ");
            put(utf8::encode(cell.character).view());
            for (char32_t mark : cell.marks)
                if (mark != 0) put(utf8::encode(mark).view());
        }
        if (first == nullptr || bytes > m.text.size()) continue;  // blanks say nothing
        m.pieceList[m.pieceCount++] = {m.textBytes, static_cast<std::uint16_t>(bytes - m.textBytes),
                                       first->text, first->background};
        const bool fresh = write.number > numberAtKey_;
        if (joins) {
            MeaningItem& item = m.itemList[m.itemCount - 1U];
            ++item.pieceCount;
            item.cellCount = static_cast<std::uint16_t>(cells - item.firstCell);
            item.fresh = item.fresh || fresh;
        } else {
            // An answer shown is a choice only while the prompt takes its key.
            const bool chooses =
                write.choice != 0 && prompt_.kind == PromptKind::choice && prompt_.keys.takes(write.choice);
            m.itemList[m.itemCount++] = {write.number,
                                         chooses ? write.choice : 0,
                                         static_cast<std::uint16_t>(m.pieceCount - 1U),
                                         1,
                                         m.cellCount,
                                         static_cast<std::uint16_t>(cells - m.cellCount),
                                         fresh};
            lastItem = write.item;
        }
        m.cellCount = static_cast<std::uint16_t>(cells);
        m.textBytes = static_cast<std::uint16_t>(bytes);
    }
    m.prompt = prompt_.kind;
    m.keys = prompt_.keys;
    m.lineColumns = prompt_.lineColumns;
    m.screenNumber = screenNumber_;
    return m;
}

}  // namespace triviast
