"use strict";
// The page of the web device, `triviast` for the program's calls (page.js): the
// screen (screen.js), what a screen reader hears (reader.js), the keys (keys.js),
// the sound and the waits (sound.js) and the installed site (site.js), put
// together.
var triviast = (function () {
  var help = document.getElementById("help");
  var screenElement = document.getElementById("screen");
  var keyAt = null;  // when the key that the next drawing answers came
  var timings = [];  // milliseconds from a key to its drawing, the latest last
  var screen = triviastScreen(screenElement, function () {
    if (keyAt === null) return;
    timings.push(performance.now() - keyAt);
    if (timings.length > 1000) timings.shift();
    keyAt = null;
  });
  var reader = triviastReader(document.getElementById("said"), screen);
  var sound = triviastSound();
  var keys = triviastKeys({ screen: screenElement, keypad: document.getElementById("keys"),
                            typing: document.getElementById("typing"), help: help }, sound.allow);
  triviastSite();

  // The game's waits run a little ahead of the sound (sound.js), so a screen
  // drawn while sound is still queued is shown when that sound has been heard:
  // the prompt after a jingle comes once the jingle has finished, as in a terminal.
  function present(cells, cursorColumn, cursorRow) {
    var left = sound.untilHeard();
    screen.show(cells, cursorColumn, cursorRow, left > 0.002 ? left * 1000 : 0);
  }

  function nextKey(wakeUp) {
    screen.whenShown(reader.announce);
    keyAt = null;  // the last key changed nothing on the screen
    keys.next(function (code, waitedFor) {
      if (waitedFor) keyAt = keys.typedAt();
      wakeUp(code);
    });
  }

  function ended(status) {
    screenElement.setAttribute("data-exit-status", String(status));
    help.textContent = "The game has ended. Reload the page to play again.";
  }

  return { present: present, nextKey: nextKey, keyTypedAt: keys.typedAt, sleep: sound.sleep,
           queueSamples: sound.queueSamples, heardIn: sound.heardIn, ended: ended, timings: timings };
})();

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
};
