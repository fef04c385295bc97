"use strict";
// The page's sound and the program's waits. Every note comes rendered whole, with
// its place on the game's timeline; `anchor` is the audio clock's time of place
// 0. A run of sound starts just ahead of the clock, and each piece plays at its
// place after that, so the notes are as long as the samples, whenever the timers
// fire. The game asks when a place is heard (heardIn) and waits by that; in a
// hidden tab, whose timers are slowed, its waits in a tune do not wait at all.
function triviastSound() {
  var rate = 48000;           // the tone renderer's
  var lead = 0.05;            // s from the first piece of a run to its sound
  var margin = 0.01;          // s: a piece due sooner than this starts a new run
  var lookAhead = 0.15;       // s that a drawing may wait for the sound before it
  // The audio context opens with the first sound, once a key has let the page
  // sound at all: with no sound chosen it never opens. Once what was queued has
  // been heard it rests (suspended, the audio clock stopped) until the next sound.
  var audio = null;
  var anchor = null;
  var queuedUntil = 0;  // the audio clock's time when the sound queued so far ends
  var pendingSleep = null;
  var soundAllowed = false;  // a key has been pressed
  var starting = false;      // opened or woken from rest, not yet running
  var resting = false;       // suspended by the page itself
  var restTimer = null;
  var restAfter = 1;         // s of silence before the context rests
  var sounding = [];         // the pieces queued and not yet ended

  // A key was pressed: the page may sound from now on.
  function allow() {
    soundAllowed = true;
    // A context the browser stopped comes back with a key, without the rest of
    // what it was playing then.
    if (audio !== null && audio.state === "suspended" && !resting && !starting) {
      sounding.forEach(function (source) { source.stop(); });
      sounding = [];
      queuedUntil = audio.currentTime;
      anchor = null;
      startAudio();
    }
  }

  function startAudio() {
    starting = true;
    var context = audio;
    context.resume().then(function () { if (audio === context) starting = false; },
                          function () { if (audio === context) starting = false; });
  }

  function openAudio() {
    try {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        audio = new Context({ sampleRate: rate });
      } catch (error) {
        audio = new Context();
      }
      if (audio.state !== "running") startAudio();
    } catch (error) {
      audio = null;  // no sound then: the game plays on silent
    }
  }

  function audioRunning() { return audio !== null && (audio.state === "running" || starting); }

  function rest() {
    restTimer = null;
    if (audio === null || resting) return;
    var left = starting ? 0 : queuedUntil - audio.currentTime;
    if (starting || left > 0) {
      restTimer = setTimeout(rest, (left + restAfter) * 1000);
      return;
    }
    if (audio.state !== "running") return;  // the browser stopped it: a key starts it again
    resting = true;
    audio.suspend().catch(function () {});
  }

  function queueSamples(samples, place) {
    if (!soundAllowed) return;  // before the first key: silence
    if (audio === null) openAudio();
    if (audio === null) return;
    if (resting) {
      resting = false;
      startAudio();
    }
    if (!audioRunning()) return;  // stopped by the browser: silence until a key
    if (restTimer === null) restTimer = setTimeout(rest, restAfter * 1000);
    var now = audio.currentTime;
    var start = anchor === null ? -1 : anchor + place / rate;
    if (start < now + margin) {
      // On the sample grid of the clock, so that the pieces join without a seam.
      start = Math.ceil((now + lead) * audio.sampleRate) / audio.sampleRate;
      anchor = start - place / rate;
      // What is left of an earlier run (its clock was stopped under it) is stale.
      sounding.forEach(function (old) { try { old.stop(); } catch (error) {} });
      sounding = [];
    }
    var buffer = audio.createBuffer(1, samples.length, rate);
    var data = buffer.getChannelData(0);
    for (var i = 0; i < samples.length; ++i) data[i] = samples[i] / 32768;
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(start);
    sounding.push(source);
    source.onended = function () {
      var at = sounding.indexOf(source);
      if (at >= 0) sounding.splice(at, 1);
    };
    queuedUntil = Math.max(queuedUntil, start + samples.length / rate);
  }

  // Milliseconds until the timeline's place is heard; -1 without an audio clock.
  function heardIn(place) {
    if (!audioRunning()) anchor = null;  // the game goes by its own clock: a new run next
    if (anchor === null) return -1;
    return Math.max(0, (anchor + place / rate - audio.currentTime) * 1000);
  }

  // Seconds until what is queued has been heard, for a drawing to wait: at most
  // the game's lead on the sound, whatever the audio clock does; none in a hidden
  // tab or without a running clock.
  function untilHeard() {
    return audioRunning() && !document.hidden ? Math.min(queuedUntil - audio.currentTime, 2 * lookAhead) : 0;
  }

  function wake(wakeUp) {
    pendingSleep = null;
    wakeUp();
  }

  function sleep(milliseconds, place, wakeUp) {
    var paced = audioRunning() && anchor !== null && anchor + place / rate > audio.currentTime;
    if (paced && document.hidden) {
      Promise.resolve().then(function () { wake(wakeUp); });
      return;
    }
    pendingSleep = { paced: paced, wakeUp: wakeUp,
                     timer: setTimeout(function () { wake(wakeUp); }, Math.max(0, milliseconds)) };
  }

  // A tab hidden in a jingle stops waiting for its slowed timer at once.
  document.addEventListener("visibilitychange", function () {
    if (document.hidden && pendingSleep !== null && pendingSleep.paced) {
      clearTimeout(pendingSleep.timer);
      wake(pendingSleep.wakeUp);
    }
  });

  return { allow: allow, queueSamples: queueSamples, heardIn: heardIn, untilHeard: untilHeard, sleep: sleep };
}
