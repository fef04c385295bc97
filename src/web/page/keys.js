"use strict";
// The keys the page gives the program. Every way of typing (a keydown, a paste,
// the typing field that the device's keyboard and input methods type into, the
// buttons of a touch screen) goes through the one encoder of keys below, and
// every key is queued in the order typed with when it came, by performance.now(),
// the program's clock: which keys count is the program's to say. onTyped is told
// of every key before it is queued (the browser allows sound from then on).
function triviastKeys(page, onTyped, onTap, onComposing) {
  // Key kinds, numbered as the program's KeyKind. A character goes as it is: the
  // program says what it is (Enter for a line end, a control, unprintable...).
  var CHARACTER = 0, ENTER = 1, BACKSPACE = 2, TAB = 3, ESCAPE = 4, SPECIAL = 6;
  var REPEATED = 1 << 28;  // a key the keyboard sends again while it is held
  function characterCode(character) { return (CHARACTER << 21) | character.codePointAt(0); }
  var keys = [];
  var maxKeys = 256;  // typed ahead beyond this is dropped, as a terminal's buffer fills
  var lastKeyAt = 0;  // when the key last handed to the program came
  var waiting = null;  // the program's, while it waits for a key

  // Keys typed together (a paste) are all queued, with one time, before the first
  // is read.
  function pushKeys(codes) {
    var at = performance.now();
    onTyped();
    // Enter ends a name: the device's keyboard goes down again, off the screen.
    if (document.activeElement === page.typing &&
        (codes.indexOf(ENTER << 21) >= 0 || codes.indexOf(characterCode("\n")) >= 0)) page.typing.blur();
    for (var i = 0; i < codes.length && keys.length < maxKeys; ++i) keys.push({ code: codes[i], at: at });
    if (waiting !== null && keys.length > 0) {
      var handOver = waiting;
      var key = keys.shift();
      waiting = null;
      lastKeyAt = key.at;
      handOver(key.code, true);
    }
  }

  // The program's next key, to handOver(code, waitedFor): the first queued, once
  // this call has returned (as Asyncify wants), or the next to come.
  function next(handOver) {
    if (keys.length > 0) {
      var key = keys.shift();
      Promise.resolve().then(function () {
        lastKeyAt = key.at;
        handOver(key.code, false);
      });
    } else {
      waiting = handOver;
    }
  }

  // What a keydown gives the game: a key code, or null for nothing. Ctrl and Meta
  // combinations are the browser's; so are lone modifiers, dead keys and keys that
  // an input method is composing (their result comes as a key of its own).
  var nothing = ["Dead", "Process", "Unidentified", "Shift", "Control", "Alt", "AltGraph", "Meta", "OS",
                 "CapsLock", "NumLock", "ScrollLock", "Fn", "FnLock", "Hyper", "Super", "Symbol", "SymbolLock",
                 "Compose", "AllCandidates", "Alphanumeric", "CodeInput", "Convert", "NonConvert",
                 "FinalMode", "GroupFirst", "GroupLast", "GroupNext", "GroupPrevious", "ModeChange",
                 "NextCandidate", "PreviousCandidate", "SingleCandidate", "HangulMode", "HanjaMode",
                 "JunjaMode", "Eisu", "Hankaku", "Hiragana", "HiraganaKatakana", "KanaMode", "KanjiMode",
                 "Katakana", "Romaji", "Zenkaku", "ZenkakuHankaku"];
  // Function keys and Alt with a plain key are the browser's too (full screen,
  // reload, menus); what Option or AltGr composes (a character beyond ASCII, or
  // any with Ctrl and Alt together) is that character.
  function keyOf(event) {
    if (event.isComposing || event.keyCode === 229) return null;
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return null;
    var name = event.key;
    if (typeof name !== "string" || name.length === 0 || /^F[0-9]+$/.test(name)) return null;
    var characters = Array.from(name);
    if (characters.length === 1) {
      if (event.altKey && !event.ctrlKey && characters[0].codePointAt(0) < 0x80) return null;
      return characterCode(characters[0]);
    }
    if (event.altKey) return null;
    switch (name) {
      case "Enter": return ENTER << 21;
      case "Backspace": return BACKSPACE << 21;
      case "Tab": return TAB << 21;
      case "Escape": return ESCAPE << 21;
    }
    return nothing.indexOf(name) >= 0 ? null : SPECIAL << 21;
  }

  function onKeyDown(event) {
    var code = keyOf(event);
    if (code === null) return;
    event.preventDefault();
    pushKeys([code | (event.repeat ? REPEATED : 0)]);
  }

  // A paste types its text: line ends as Enter, as a terminal sends them. Of a
  // paste longer than the queue, the start is typed and its final line end kept.
  function onPaste(event) {
    var text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    event.preventDefault();
    var characters = Array.from(text.slice(0, 4 * maxKeys).replace(/\r\n?/g, "\n"));
    var ending = /[\r\n]$/.test(text);
    if (characters.length > maxKeys) characters.length = ending ? maxKeys - 1 : maxKeys;
    if (ending && characters[characters.length - 1] !== "\n") characters.push("\n");
    pushKeys(characters.map(characterCode));
  }

  // -- touch, the device's keyboard and input methods --
  // What the typing field was given, once it is final (not while an input method
  // composes): typed as keys, and the field emptied again. What is composed is
  // shown (onComposing) until then.
  var composing = false;
  function takeTyped() {
    var text = page.typing.value;
    page.typing.value = "";
    if (text === "") return;
    pushKeys(Array.from(text).map(characterCode));
  }
  page.typing.addEventListener("compositionstart", function () { composing = true; });
  page.typing.addEventListener("compositionupdate", function (event) { onComposing(event.data || ""); });
  page.typing.addEventListener("compositionend", function () {
    composing = false;
    onComposing("");
    takeTyped();
  });
  page.typing.addEventListener("input", function (event) {
    if (!composing && !event.isComposing) takeTyped();
  });

  // A tap is a pointer that came up near where it went down, within a second:
  // each pointer on its own, so that a finger resting elsewhere on the glass
  // takes nothing from a tap (a click would wait for all of them). onTap is
  // given the element it went down on and where.
  var down = {};
  document.addEventListener("pointerdown", function (event) {
    down[event.pointerId] = { x: event.clientX, y: event.clientY, at: event.timeStamp, on: event.target };
    // No mouse events after it: the typing field keeps the focus (and the
    // device's keyboard stays up) whatever is tapped.
    if (event.target.closest && event.target.closest("button, main")) event.preventDefault();
  });
  document.addEventListener("pointerup", function (event) {
    var start = down[event.pointerId];
    delete down[event.pointerId];
    if (start && Math.abs(event.clientX - start.x) + Math.abs(event.clientY - start.y) < 24 &&
        event.timeStamp - start.at < 1000) onTap(start.on, start.x, start.y);
  });
  document.addEventListener("pointercancel", function (event) { delete down[event.pointerId]; });
  // A button pressed without a pointer (by a screen reader, or the keyboard).
  document.addEventListener("click", function (event) {
    if (event.detail === 0 && event.target.closest) onTap(event.target, -1, -1);
  });

  // The buttons of a touch screen: the keys the screen takes, as one group that
  // wraps as a whole. entries: [label, code] each.
  var shownKeys = null;
  function keypad(entries) {
    var labels = entries.join();
    if (labels === shownKeys) return;
    shownKeys = labels;
    var group = document.createElement("span");
    entries.forEach(function (entry) {
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = entry[0];
      button.setAttribute("data-code", String(entry[1]));
      group.appendChild(button);
    });
    page.keypad.replaceChildren(group);
  }

  function useTouch() {
    if (document.body.classList.contains("touch")) return;
    document.body.classList.add("touch");
    page.help.textContent = "Tap what you choose, or the keys under the screen; tap the screen to type a name " +
                            "with your keyboard. Sound starts with the first key you tap.";
  }
  if (navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches) useTouch();
  window.addEventListener("touchstart", useTouch, { passive: true });

  document.addEventListener("keydown", onKeyDown);
  document.addEventListener("paste", onPaste);

  return { next: next, typedAt: function () { return lastKeyAt; }, push: pushKeys, keypad: keypad,
           ENTER: ENTER << 21, BACKSPACE: BACKSPACE << 21,
           // Keys typed ahead are dropped (at the end of a game).
           drop: function () { keys.length = 0; } };
}
