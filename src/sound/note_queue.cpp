/*
 * Keeps the laid notes in a fixed ring and the time they will all have been heard in heardEnd_,
 * under one mutex and one condition variable that serves the waits of both threads. lay() appends
 * each note where the last one ends; the audio thread sleeps in awaitCall(), empties the ring with
 * take() and moves the timeline with delay(). leave() raises the flags that end those waits, then
 * itself waits for finish().
 */
#include "sound/note_queue.h"

#include <algorithm>
#include <chrono>

namespace triviast {
namespace {

// Where a new run is taken to start until the audio thread says when it does.
constexpr Duration expectedLead = std::chrono::milliseconds(10);

}  // namespace

// A full ring means a device that has stopped taking samples: the note is
// dropped, as the stall will be.
void NoteQueue::Ring::push(const QueuedNote& note) {
    if (count_ == notes_.size()) return;
    notes_[(first_ + count_) % notes_.size()] = note;
    ++count_;
}

// The ring must not be empty, or count_ would wrap below zero; take() checks this under the same
// lock.
QueuedNote NoteQueue::Ring::pop() {
    const QueuedNote note = notes_[first_];
    first_ = (first_ + 1) % notes_.size();
    --count_;
    return note;
}

void NoteQueue::Ring::shift(Duration by) {
    for (std::size_t i = 0; i < count_; ++i) notes_[(first_ + i) % notes_.size()].due += by;
}

void NoteQueue::lay(Note note, bool played) {
    {
        const std::lock_guard lock(mutex_);
        const Moment now = MonotonicClock::now();
        // With heardEnd_ past at 1000 ms, a 200 ms note is due at 1010 and heardEnd_ becomes 1210;
        // one laid at 1050 is then due at 1210.
        if (heardEnd_ < now) heardEnd_ = now + expectedLead;  // a new run
        const QueuedNote queued{std::max(note.frequency, 0), note.milliseconds, heardEnd_};
        heardEnd_ += std::chrono::milliseconds(note.milliseconds);
        // Without a device the time passes all the same.
        if (!played) return;
        ring_.push(queued);
    }
    changed_.notify_all();
}

Moment NoteQueue::heardAt() {
    const std::lock_guard lock(mutex_);
    return heardEnd_;
}

void NoteQueue::leave(bool dropLaid, Duration playOutFor, Duration waitFor) {
    std::unique_lock lock(mutex_);
    leaving_ = true;
    dropLaid_ = dropLaid;
    leaveBy_ = Deadline::after(MonotonicClock::now(), dropLaid ? Duration::zero() : playOutFor);
    changed_.notify_all();
    // The wait releases the mutex, without which finish() could not set the flag.
    changed_.wait_until(lock, leaveBy_.at + waitFor, [this] { return finished_; });
}

NoteQueue::Call NoteQueue::awaitCall(Deadline idleUntil) {
    std::unique_lock lock(mutex_);
    const auto wanted = [this] { return leaving_ || !ring_.empty(); };
    if (idleUntil.isNever()) {
        changed_.wait(lock, wanted);
    } else if (!changed_.wait_until(lock, idleUntil.at, wanted)) {
        return Call::idleTooLong;
    }
    // Leaving with notes still laid and time left falls through to play, so that they are heard.
    if (leaving_ && (dropLaid_ || ring_.empty() || leaveBy_.passedAt(MonotonicClock::now())))
        return Call::leave;
    return Call::play;
}

bool NoteQueue::idle() {
    const std::lock_guard lock(mutex_);
    return ring_.empty() && !leaving_;
}

void NoteQueue::awaitNote(Deadline deadline) {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline.at, [this] { return leaving_ || !ring_.empty(); });
}

std::optional<QueuedNote> NoteQueue::take() {
    const std::lock_guard lock(mutex_);
    if (ring_.empty()) return std::nullopt;
    return ring_.pop();
}

void NoteQueue::drop() {
    const std::lock_guard lock(mutex_);
    ring_.clear();
}

void NoteQueue::delay(Duration by) {
    const std::lock_guard lock(mutex_);
    // Both move together, so the next note laid still follows the last without a gap.
    heardEnd_ += by;
    ring_.shift(by);
}

bool NoteQueue::leaving() {
    const std::lock_guard lock(mutex_);
    return leaving_;
}

// The caller holds mutex_, which restUntil() could not lock a second time through mustStop().
bool NoteQueue::mustStopLocked(Moment now) const {
    return leaving_ && (dropLaid_ || leaveBy_.passedAt(now));
}

bool NoteQueue::mustStop() {
    const std::lock_guard lock(mutex_);
    return mustStopLocked(MonotonicClock::now());
}

NoteQueue::Wake NoteQueue::restUntil(Deadline deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!ring_.empty()) return Wake::noteLaid;
        const Moment now = MonotonicClock::now();
        if (mustStopLocked(now)) return Wake::mustStop;
        if (deadline.passedAt(now)) return Wake::passed;
        // Each wake goes round the loop, since the leaving may have brought the limit nearer.
        changed_.wait_until(lock, leaving_ ? std::min(deadline.at, leaveBy_.at) : deadline.at);
    }
}

void NoteQueue::pause(Duration wait) {
    std::unique_lock lock(mutex_);
    // Without a predicate, notes laid beforehand do not end this wait, and it may wake for
    // nothing.
    changed_.wait_until(lock, MonotonicClock::now() + wait);
}

void NoteQueue::finish() {
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

}  // namespace triviast
