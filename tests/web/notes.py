"""Notes read back from recorded samples: where the sound starts and stops, how
long each note lasts, the silence after it, and its pitch from its zero crossings;
and the jingles they are checked against."""

import os


def heard_notes(rate, samples, gap_ms=0.4):
    """(frequency in Hz, milliseconds, gap after in milliseconds or None for the
    last) for each run of sound; runs closer than gap_ms are one note. Quiet is
    below a twentieth of the loudest sample."""
    loudest = max((abs(s) for s in samples), default=0)
    if loudest == 0:
        return []
    threshold = max(1, loudest // 20)
    gap = int(rate * gap_ms / 1000)
    runs = []
    start = last = None
    for i, s in enumerate(samples):
        if abs(s) >= threshold:
            if start is None:
                start = i
            elif i - last > gap:
                runs.append((start, last))
                start = i
            last = i
    if start is not None:
        runs.append((start, last))
    notes = []
    for n, (first, end) in enumerate(runs):
        crossings = [i for i in range(first + 1, end + 1) if samples[i - 1] < 0 <= samples[i]]
        frequency = ((len(crossings) - 1) * rate / (crossings[-1] - crossings[0])) if len(crossings) > 2 else 0
        after = (runs[n + 1][0] - end - 1) * 1000 / rate if n + 1 < len(runs) else None
        notes.append((frequency, (end - first + 1) * 1000 / rate, after))
    return notes


def read_jingles(path=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "jingles.txt")):
    """The tests' one table of jingles: {setting: [(Hz, ms), ...]} and {setting: final gap}."""
    jingles, final_gap = {}, {}
    with open(path) as table:
        for line in table:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            gap = words.index("gap")
            jingles[words[0]] = [tuple(int(x) for x in note.split("/")) for note in words[1:gap]]
            final_gap[words[0]] = int(words[gap + 1])
    return jingles, final_gap


# The jingles of the cycle: (Hz, ms) notes, 1 ms of silence after each but the last.
JINGLES, FINAL_GAP = read_jingles()


def differences(heard, expected, gaps):
    """What differs between heard notes and expected (Hz, ms) notes with the
    expected gaps after each (None: not checked); empty when they agree. Pitch
    within 0.3 %, lengths within 1.5 ms."""
    found = []
    if len(heard) != len(expected):
        found.append("%d notes heard, %d expected: %s" % (len(heard), len(expected),
                                                          [(round(f), round(ms, 1)) for f, ms, _ in heard]))
        return found
    for n, ((frequency, ms, after), (want_hz, want_ms), want_gap) in enumerate(zip(heard, expected, gaps), 1):
        if abs(frequency - want_hz) > want_hz * 0.003:
            found.append("note %d: %.1f Hz, expected %d" % (n, frequency, want_hz))
        if abs(ms - want_ms) > 1.5:
            found.append("note %d: %.2f ms, expected %d" % (n, ms, want_ms))
        if want_gap is not None and (after is None or abs(after - want_gap) > 1.5):
            found.append("note %d: %s ms of silence after, expected %d" % (n, after, want_gap))
    return found
