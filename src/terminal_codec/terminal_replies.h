#pragma once
// The terminal's answers to what the game asks it (escape_codes.h): whether each
// report mode is on (ESC [ ? Pm ; Ps $ y), and what the terminal is (ESC [ ? ... c),
// which it sends after the others and so closes a round of questions. They come
// in among the keys, at any moment, split across reads or not; this picks them
// out of the bytes read while answers are awaited, so that none is ever taken for
// a key, and hands the rest on unchanged and in order. No I/O: the terminal
// device feeds it what it reads.
//
// While answers are awaited, bytes that may begin one (ESC, ESC [, ESC [ ?
// digits...) are held until the next byte says whether they do; once no answer
// is awaited, or the device gives up waiting, all bytes go straight through.

#include <cstddef>
#include <string>
#include <string_view>

namespace triviast {

class TerminalReplies {
public:
    // A round of questions was sent: the report modes, then the device.
    void asked();
    // Whether a round is still unanswered.
    [[nodiscard]] bool awaiting() const { return unanswered_ > 0; }
    // Whether bytes are held, waiting for the next to say whether they are an answer.
    [[nodiscard]] bool holding() const { return !held_.empty(); }
    // Bytes read from the terminal: the answers are taken, the rest appended to keys.
    void take(std::string_view bytes, std::string& keys);
    // No more answers are waited for (they did not come in time): what is held
    // goes to keys, and from now on every byte does, until the next round.
    void giveUp(std::string& keys);
    // The report modes (escape::reportModes, bit i for mode i) the terminal last
    // said were on; a mode it never answered for counts as off.
    [[nodiscard]] unsigned modesOn() const { return modesOn_; }

private:
    void takeByte(char byte, std::string& keys);
    // held_ is a whole answer: what it says is noted.
    void noteAnswer();

    std::string held_;
    int unanswered_ = 0;
    unsigned modesOn_ = 0;
};

}  // namespace triviast
