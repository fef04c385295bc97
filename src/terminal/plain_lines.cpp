#include "terminal/plain_lines.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "console/utf8.h"

namespace triviast {

namespace {

// What may reach the terminal of a cell's text: a character it can show, never
// a control of either set.
bool printable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && characterWidth(c) >= 0;
}

}  // namespace

void PlainLines::appendItem(const Meaning& meaning, const MeaningItem& item, std::string& out) const {
    std::string line;
    std::string_view rest = meaning.textOf(item);
    while (!rest.empty()) {
        const utf8::Decoded decoded = utf8::decodeFront(rest);
        rest.remove_prefix(decoded.length);
        if (!decoded.valid || !printable(decoded.character)) continue;
        if (!localeCharacters_ || decoded.character < 0x80) {
            appendUtf8(line, decoded.character);
            continue;
        }
        std::mbstate_t state{};
        char bytes[MB_LEN_MAX];
        const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(decoded.character), &state);
        line.append(length == static_cast<std::size_t>(-1) ? std::string_view("?")
                                                           : std::string_view(bytes, length));
    }
    // Blanks at either end say nothing (a piece dropped above may leave them).
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return;
    out.append(line, first, line.find_last_not_of(' ') - first + 1);
    out += '\n';
}

void PlainLines::print(const Meaning& meaning, std::string& out) {
    if (meaning.screenNumber != last_.screenNumber) separatorDue_ = printedAny_;
    // Numbers grow over the console's life: every item of a new screen is above
    // what the screens before it printed.
    for (const MeaningItem& item : meaning.items()) {
        if (item.number <= printedUpTo_) continue;
        const std::size_t before = out.size();
        if (separatorDue_) out += '\n';
        appendItem(meaning, item, out);
        if (out.size() == before + (separatorDue_ ? 1 : 0)) {
            out.resize(before);  // nothing of it can be printed
            continue;
        }
        separatorDue_ = false;
        printedAny_ = true;
    }
    keep(meaning);
}

void PlainLines::skip(const Meaning& meaning) {
    if (meaning.screenNumber != last_.screenNumber) separatorDue_ = printedAny_;
    keep(meaning);
}

void PlainLines::keep(const Meaning& meaning) {
    for (const MeaningItem& item : meaning.items()) printedUpTo_ = std::max(printedUpTo_, item.number);
    last_ = meaning;
}

void PlainLines::reprint(std::string& out) const {
    if (printedAny_) out += '\n';
    for (const MeaningItem& item : last_.items()) appendItem(last_, item, out);
}

void PlainLines::take(std::string_view bytes, Moment at) {
    for (const char byte : bytes) {
        if (byte != '\n') {
            if (partial_.size() < maxLineBytes) partial_ += byte;
            continue;
        }
        if (lines_.size() < maxLinesKept) lines_.push_back({std::move(partial_), at});
        partial_.clear();
    }
}

// The key of the character at the front of `bytes`, which it is taken from: as the
// terminal's keys are, from UTF-8 or the locale's set; a byte that starts no
// character is an Invalid key of its own.
Key PlainLines::takeKey(std::string_view& bytes, std::mbstate_t& state) const {
    if (!localeCharacters_) {
        const utf8::Decoded decoded = utf8::decodeFront(bytes);
        bytes.remove_prefix(decoded.length);
        return decoded.valid ? keyForCharacter(decoded.character) : plainKey(KeyKind::Invalid);
    }
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
        state = {};
        bytes.remove_prefix(length == static_cast<std::size_t>(-2) ? bytes.size()
                                                                   : 1);  // cut short: the line's end
        return plainKey(KeyKind::Invalid);
    }
    bytes.remove_prefix(std::max<std::size_t>(length, 1));  // 0: a NUL byte
    return keyForCharacter(static_cast<char32_t>(wide));
}

void PlainLines::takeLine(PromptKind prompt, std::deque<TypedKey>& keys) {
    if (lines_.empty()) return;
    const Line line = std::move(lines_.front());
    lines_.pop_front();
    std::string_view rest = line.bytes;
    std::mbstate_t state{};
    if (prompt != PromptKind::line) {
        // The line's first character is the key; the rest of it is dropped.
        keys.push_back({rest.empty() ? plainKey(KeyKind::Enter) : takeKey(rest, state), line.at});
        return;
    }
    // Every character, up to an Enter typed into the line (Ctrl-V Ctrl-M), then Enter.
    while (!rest.empty()) {
        const Key key = takeKey(rest, state);
        if (key.kind == KeyKind::Enter) break;
        keys.push_back({key, line.at});
    }
    keys.push_back({plainKey(KeyKind::Enter), line.at});
}

}  // namespace triviast
