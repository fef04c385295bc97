#pragma once
// A text of at most Width characters, held in place. Storing a longer text keeps
// its first Width characters: every fixed-width field of the game is one of these.
// Characters are UTF-8 code points, so a typed name of 30 accented letters fits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace triviast {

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
        for (char byte : text) {
            const bool startsCharacter = (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
            if (startsCharacter) {
                if (count_ == Width) break;
                ++count_;
            }
            if (size_ == bytes_.size()) break;
            bytes_[size_++] = byte;
        }
    }

    [[nodiscard]] constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    constexpr explicit operator std::string_view() const { return view(); }
    // Length in characters, which is also the number of screen columns the text takes.
    [[nodiscard]] constexpr std::size_t length() const { return count_; }
    [[nodiscard]] constexpr bool empty() const { return count_ == 0; }

    friend constexpr bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, Width * 4> bytes_{};  // room for Width code points of up to four bytes
    std::uint16_t size_ = 0;
    std::uint16_t count_ = 0;
};

// Joins pieces into a text of the target's width; what passes the width is cut.
template <std::size_t Width, typename... Pieces>
constexpr FixedText<Width> joinText(const Pieces&... pieces) {
    // Joined in a fixed buffer: it holds the first Width characters of any join,
    // and needs no constexpr std::string, which not every standard library has.
    std::array<char, Width * 4> joined{};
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
