"use strict";
// What a screen reader hears: at each key read, the rows that changed since the
// last time and the prompt, in the screen's own words, into the live region: a
// new screen whole, a refusal as its message. A name being typed is not read
// back at each letter (the reader echoes keys).
function triviastReader(said, screen) {
  var announcedRows = [];
  function announce() {
    var changed = [];
    for (var r = 0; r < screen.rows; ++r) {
      if (screen.text(r) !== (announcedRows[r] || "")) changed.push(r);
    }
    if (changed.length === 0) return;
    var cursorRow = screen.cursorRow();
    var only = changed.length === 1 ? changed[0] : -1;
    var before = only >= 0 ? announcedRows[only] || "" : "";
    var now = only >= 0 ? screen.text(only) : "";
    var echo = only >= 0 && before !== "" && only === cursorRow - 1 &&
               (now.indexOf(before) === 0 || before.indexOf(now) === 0);
    changed.forEach(function (r) { announcedRows[r] = screen.text(r); });
    // The prompt, on the cursor's row, with whatever changed above or below it.
    if (changed.indexOf(cursorRow - 1) < 0 && cursorRow >= 1) changed.push(cursorRow - 1);
    changed.sort(function (a, b) { return a - b; });
    var words = [];
    changed.forEach(function (r) {
      var text = announcedRows[r].replace(/ {2,}/g, "  ").trim();
      if (text !== "") words.push(text);
    });
    if (!echo && words.length > 0) said.textContent = words.join("\n");
  }
  return { announce: announce };
}
