"use strict";
// The page of the web device, `triviast` for the program's calls (page.js): the
// screen (screen.js), the view of what it means and what a screen reader hears
// (reader.js), the keys (keys.js), the sound and the waits (sound.js) and the
// installed site (site.js), put together. Prompts are numbered as the program's
// PromptKind.
var triviast = (function () {
  var ANY_KEY = 1, CHOICE = 2, LINE = 3;
  var body = document.body;
  var help = document.getElementById("help");
  var screenElement = document.getElementById("screen");
  var view = document.getElementById("view");
  var typing = document.getElementById("typing");
  var marked = document.getElementById("composing");
  var meaning = { prompt: 0, items: [] };  // of the screen shown
  var composition = "";
  var over = false;  // the game has ended
  var playing = "";  // the help line while playing
  var keyAt = null;  // when the key that the next drawing answers came
  var timings = [];  // milliseconds from a key to its drawing, the latest last
  var screen = triviastScreen(screenElement, function (shown) {
    meaning = shown;
    reader.announce(shown);
    reader.show(shown, composition);
    prompted();
    if (keyAt === null) return;
    timings.push(performance.now() - keyAt);
    if (timings.length > 1000) timings.shift();
    keyAt = null;
  });
  var reader = triviastReader(view, document.getElementById("said"));
  var sound = triviastSound();
  var keys = triviastKeys({ keypad: document.getElementById("keys"), typing: typing, help: help },
                          sound.allow, tapped, composed);
  triviastSite();

  // The keys the screen takes, as buttons; the typing field has the focus on a
  // name (and the device's keyboard is up) and nowhere else.
  function prompted() {
    var prompt = over ? ANY_KEY : meaning.prompt;
    if (prompt === CHOICE) {
      keys.keypad(Array.from(meaning.keys).map(function (key) { return [key, key.codePointAt(0)]; }));
    } else if (prompt === LINE) {
      keys.keypad([["Backspace", keys.BACKSPACE], ["Enter", keys.ENTER]]);
      var cursor = screenElement.querySelector(".cursor");
      if (cursor) {
        // Where the cursor is, so that an input method's window opens by it.
        var box = cursor.getBoundingClientRect();
        typing.style.left = box.left + "px";
        typing.style.top = box.top + "px";
      }
      if (document.activeElement !== typing) typing.focus({ preventScroll: true });
    } else if (prompt === ANY_KEY) {
      keys.keypad([[over ? "Play again" : "Continue", keys.ENTER]]);
    }
    if (prompt !== LINE && prompt !== 0 && document.activeElement === typing) typing.blur();
  }

  // A tap on a key's button is that key; on the screen or its view, at a prompt
  // that takes any key (or after the end) it goes on, on a name it brings the
  // device's keyboard up, and on a choice (a box, an answer) it is its key.
  function tapped(target, x, y) {
    if (target.closest("#switch")) return pick(!body.classList.contains("grid"));
    var button = target.closest("[data-code]");
    if (button) return keys.push([Number(button.getAttribute("data-code"))]);
    if (!target.closest("main")) return;
    if (over || meaning.prompt === ANY_KEY) return keys.push([keys.ENTER]);
    if (meaning.prompt === LINE) return typing.focus({ preventScroll: true });
    var cell = x >= 0 && target.closest("#screen") ? screen.cellAt(x, y) : null;
    meaning.items.forEach(function (item) {
      if (cell && item.choice && item.cells.some(function (span) {
        return span[0] === cell[0] && cell[1] >= span[1] && cell[1] < span[1] + span[2];
      })) keys.push([item.choice]);
    });
  }

  function composed(text) {
    composition = text;
    reader.show(meaning, text);
    // On the 80x25 screen, over the cells from the cursor on.
    marked.textContent = text;
    var cursor = screenElement.querySelector(".cursor");
    if (text && cursor) {
      var box = cursor.getBoundingClientRect();
      marked.style.left = box.left + "px";
      marked.style.top = box.top + "px";
      marked.style.fontSize = getComputedStyle(screenElement).fontSize;
    }
  }

  // The large view where the 80x25 screen would be too small to read (see the
  // style sheet), unless the player chose the screen (.grid); the choice is kept.
  function pick(grid) {
    body.classList.toggle("grid", grid);
    try {
      localStorage.setItem("triviast-view", grid ? "screen" : "large");
    } catch (error) {}
  }
  try {
    body.classList.toggle("grid", localStorage.getItem("triviast-view") === "screen");
  } catch (error) {}

  // The game's waits run a little ahead of the sound (sound.js), so a screen
  // drawn while sound is still queued is shown when that sound has been heard:
  // the prompt after a jingle comes once the jingle has finished, as in a terminal.
  function present(cells, cursorColumn, cursorRow, meaning) {
    var left = sound.untilHeard();
    screen.show(cells, cursorColumn, cursorRow, meaning, left > 0.002 ? left * 1000 : 0);
  }

  function nextKey(wakeUp) {
    keyAt = null;  // the last key changed nothing on the screen
    keys.next(function (code, waitedFor) {
      if (waitedFor) keyAt = keys.typedAt();
      wakeUp(code);
    });
  }

  function ended(status) {
    screenElement.setAttribute("data-exit-status", String(status));
    over = true;
    keys.drop();
    playing = help.textContent;
    help.textContent = "The game has ended. Press a key or tap the screen to play again.";
    screen.whenShown(prompted);
  }

  function again() {
    screenElement.removeAttribute("data-exit-status");
    over = false;
    help.textContent = playing;
  }

  return { present: present, nextKey: nextKey, keyTypedAt: keys.typedAt, sleep: sound.sleep,
           queueSamples: sound.queueSamples, heardIn: sound.heardIn, ended: ended, again: again, timings: timings };
})();

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
};
