// The console's time: what it shows before each key and wait, the tones it lays,
// and the one rule of keys and waits. Every wait the console makes is noted,
// start and end, on the device's clock; a key typed inside one of them was typed
// at a screen the player had not seen yet (the one after a jingle, the fanfare),
// and is dropped when it comes to be read. A wait on a screen drawn since the
// last key read starts when that screen was shown: what is typed at a screen
// that asks for nothing does not count. Keys typed before (a paste whose first
// key starts a jingle) are kept.

#include <algorithm>
#include <utility>

#include "console/console.h"

namespace triviast {

void Console::present() {
    // Nothing drawn since the last present: the device already shows this screen.
    if (!changed_) return;
    changed_ = false;
    hearLaidTones();  // what is drawn after notes shows once they have sounded
    presentedAt_ = device_.now();
    presentedSinceKey_ = true;
    shownPrompt_ = prompt_;
    device_.present(screen_, meaning());
}

void Console::hearLaidTones() {
    if (!laying_) return;
    laying_ = false;
    waitUntil(Deadline{tones_->heardAt()});
}

void Console::waitUntil(Deadline deadline) {
    const Moment start = device_.now();
    if (deadline.passedAt(start)) return;
    const Moment from = presentedSinceKey_ ? std::min(presentedAt_, start) : start;
    device_.waitUntil(deadline);
    const Moment until = device_.now();
    if (waitCount_ > 0 && waits_[waitCount_ - 1].until >= from) {
        waits_[waitCount_ - 1].until = std::max(waits_[waitCount_ - 1].until, until);
        return;
    }
    // A game that never reads a key would keep every wait: the oldest two are
    // joined instead, which can only drop a key typed between them.
    if (waitCount_ == waitsKept) {
        waits_[1].from = waits_[0].from;
        std::move(waits_.begin() + 1, waits_.end(), waits_.begin());
        --waitCount_;
    }
    waits_[waitCount_++] = {from, until};
}

Key Console::nextKeyTypedAtShownScreen() {
    for (;;) {
        const TypedKey typed = device_.nextKey();
        // Keys come in the order typed: a wait that ended before this one was
        // typed is of no use for any later key either.
        std::size_t over = 0;
        while (over < waitCount_ && waits_[over].until <= typed.typedAt) ++over;
        std::move(waits_.begin() + static_cast<std::ptrdiff_t>(over),
                  waits_.begin() + static_cast<std::ptrdiff_t>(waitCount_), waits_.begin());
        waitCount_ -= over;
        if (waitCount_ > 0 && waits_[0].from <= typed.typedAt) {
            if (!typed.repeated) pressedOn_ = 0;  // it went down on no screen shown
            continue;
        }
        // A held key repeats on the screen where it went down (into a name, as
        // in any text field), never into the screens that follow it.
        if (typed.repeated && pressedOn_ != screenNumber_) continue;
        if (!typed.repeated) pressedOn_ = screenNumber_;
        presentedSinceKey_ = false;
        numberAtKey_ = writeNumber_;
        return typed.key;
    }
}

Key Console::readKey() {
    return readPrompted({PromptKind::anyKey, {}, 0});
}

Key Console::readKey(std::u32string_view keys) {
    return readPrompted({PromptKind::choice, std::u32string(keys), 0});
}

Key Console::readPrompted(Prompt prompt) {
    // The prompt is part of what the device is told, even on a screen not drawn on
    // since (the one a jingle played on).
    if (prompt != shownPrompt_) changed_ = true;
    prompt_ = std::move(prompt);
    present();
    hearLaidTones();
    const Key key = nextKeyTypedAtShownScreen();
    prompt_ = {};
    return key;
}

void Console::startTone(int frequency) {
    tone_ = std::max(frequency, 0);
}
void Console::stopTone() {
    tone_ = 0;
}

void Console::waitMilliseconds(int milliseconds) {
    present();
    milliseconds = std::max(milliseconds, 0);
    if (tones_ != nullptr && (tone_ > 0 || laying_)) {
        // The rests of a run are laid too: the gaps are the sound's, not the game's.
        tones_->play({tone_, milliseconds});
        laying_ = true;
        waitUntil(Deadline{tones_->heardAt() - std::chrono::milliseconds(tonesAheadMilliseconds)});
    } else {
        waitUntil(Deadline::after(device_.now(), std::chrono::milliseconds(milliseconds)));
    }
}

}  // namespace triviast
