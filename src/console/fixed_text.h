#pragma once
// A text of at most Width screen columns, held in place. Storing a longer text keeps
// the characters that fit in Width columns: every fixed-width field of the game is
// one of these. The text is UTF-8; a character takes the columns characterWidth
// gives it (a wide one two, a combining mark none), so a typed name of 30 columns
// fits in any script, whatever its characters' bytes: the store holds Width
// columns of the longest character with as many marks as a cell keeps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/screen.h"
#include "console/utf8.h"

namespace triviast {

// Four bytes of UTF-8 for a character one column wide and for each mark on it.
constexpr std::size_t bytesFor(std::size_t columns) {
    return columns * 4 * (1 + marksPerCell);
}

template <std::size_t Width>
class FixedText {
public:
    static constexpr std::size_t width = Width;

    constexpr FixedText() = default;
    constexpr FixedText(std::string_view text) { assign(text); }               // NOLINT: implicit by design
    constexpr FixedText(const char* text) { assign(std::string_view(text)); }  // NOLINT
    template <std::size_t Other>
    constexpr FixedText(const FixedText<Other>& other) {
        assign(other.view());
    }  // NOLINT

    constexpr void assign(std::string_view text) {
        size_ = 0;
        count_ = 0;
        while (!text.empty()) {
            const utf8::Decoded character = utf8::decodeFront(text);
            const std::size_t length = character.length;
            const int columns = columnsOf(character);
            if (static_cast<std::size_t>(count_ + columns) > Width || size_ + length > bytes_.size()) break;
            for (std::size_t i = 0; i < length; ++i) bytes_[size_++] = text[i];
            count_ = static_cast<std::uint16_t>(count_ + columns);
            text.remove_prefix(length);
        }
    }

    [[nodiscard]] constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    constexpr explicit operator std::string_view() const { return view(); }
    // The number of screen columns the text takes.
    [[nodiscard]] constexpr std::size_t length() const { return count_; }
    [[nodiscard]] constexpr bool empty() const { return count_ == 0; }

    friend constexpr bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

private:
    // Columns of one character as the console writes it: what cannot be shown, a
    // broken piece of UTF-8 too, is a blank of one column.
    static constexpr int columnsOf(const utf8::Decoded& character) {
        if (!character.valid || character.character < 0x80) return 1;
        if (std::is_constant_evaluated()) return 1;  // the game's constant texts are narrow
        const int columns = characterWidth(character.character);
        return columns < 0 ? 1 : columns;
    }

    std::array<char, bytesFor(Width)> bytes_{};
    std::uint16_t size_ = 0;
    std::uint16_t count_ = 0;
};

// Joins pieces into a text of the target's width; what passes the width is cut.
template <std::size_t Width, typename... Pieces>
constexpr FixedText<Width> joinText(const Pieces&... pieces) {
    // Joined in a fixed buffer: it holds the first Width characters of any join,
    // and needs no constexpr std::string, which not every standard library has.
    std::array<char, bytesFor(Width)> joined{};  // as much as a FixedText<Width> can hold
    std::size_t size = 0;
    const auto append = [&](std::string_view piece) {
        for (const char byte : piece) {
            if (size == joined.size()) return;
            joined[size++] = byte;
        }
    };
    (append(std::string_view(pieces)), ...);
    return FixedText<Width>(std::string_view(joined.data(), size));
}

}  // namespace triviast
