"use strict";
// The game's 80x25 screen in the page: a row element a row, each a span a run of
// cells of the same colours. A row is rebuilt only when its cells or the cursor
// on it changed; `drawn` is told after every drawing, with what the screen means.
function triviastScreen(element, drawn) {
  var columns = 80, rows = 25;
  var rowElements = [];
  var drawnRows = [];  // the cells and cursor each row was last drawn from, as text
  for (var r = 0; r < rows; ++r) {
    var row = document.createElement("div");
    row.textContent = " ".repeat(columns);
    element.appendChild(row);
    rowElements.push(row);
    drawnRows.push("");
  }

  // A screen may wait to be drawn (until the sound before it has been heard); a
  // later one replaces it. What is to run once the screen shows waits with it.
  var pending = null;
  var shown = [];

  function draw(cells, cursorColumn, cursorRow, meaning) {
    for (var r = 0; r < rows; ++r) {
      var cursorHere = r === cursorRow - 1 ? cursorColumn - 1 : -1;
      var line = cells.subarray(r * columns, (r + 1) * columns);
      // Each cell's two combining marks follow the cells (0 where there is none).
      var marks = cells.subarray(rows * columns + r * columns * 2, rows * columns + (r + 1) * columns * 2);
      var signature = cursorHere + ":" + line.join(",") + ":" + marks.join(",");
      if (signature === drawnRows[r]) continue;
      drawnRows[r] = signature;
      // One span a run of cells of the same colours; the cursor's cell alone.
      var spans = [];
      var c = 0;
      while (c < columns) {
        var colours = line[c] >>> 21;
        var text = "";
        var start = c;
        // A wide character (its right half is 0) has a span of two cells to itself.
        var wide = c + 1 < columns && (line[c + 1] & 0x1FFFFF) === 0;
        do {
          var code = line[c] & 0x1FFFFF;
          if (code !== 0) text += String.fromCodePoint(code);
          if (marks[2 * c] !== 0) text += String.fromCodePoint(marks[2 * c]);
          if (marks[2 * c + 1] !== 0) text += String.fromCodePoint(marks[2 * c + 1]);
          ++c;
        } while (c < columns && c !== cursorHere && start !== cursorHere && (line[c] >>> 21) === colours &&
                 (wide ? (line[c] & 0x1FFFFF) === 0 : c + 1 >= columns || (line[c + 1] & 0x1FFFFF) !== 0));
        var span = document.createElement("span");
        span.className = "f" + (colours & 15) + " b" + ((colours >>> 4) & 7) + (start === cursorHere ? " cursor" : "");
        if (wide) span.className += " wide";
        span.textContent = text;
        spans.push(span);
      }
      rowElements[r].replaceChildren.apply(rowElements[r], spans);
    }
    var after = shown;
    shown = [];
    after.forEach(function (f) { f(); });
    drawn(meaning);
  }

  // The cells drawn now, or in `delay` milliseconds.
  function show(cells, cursorColumn, cursorRow, meaning, delay) {
    if (pending !== null) {
      clearTimeout(pending);
      pending = null;
    }
    if (delay > 0) {
      var copy = cells.slice();
      pending = setTimeout(function () {
        pending = null;
        draw(copy, cursorColumn, cursorRow, meaning);
      }, delay);
      return;
    }
    draw(cells, cursorColumn, cursorRow, meaning);
  }

  function whenShown(f) {
    if (pending === null) f();
    else shown.push(f);
  }

  return {
    rows: rows,
    show: show,
    whenShown: whenShown,
    // The [row, column] of the cell at a point of the window; null off the screen.
    cellAt: function (x, y) {
      var range = document.createRange();
      range.selectNodeContents(rowElements[0]);
      var box = range.getBoundingClientRect(), height = rowElements[0].getBoundingClientRect().height;
      var row = Math.floor((y - box.top) / height) + 1, column = Math.floor((x - box.left) / box.width * columns) + 1;
      return row >= 1 && row <= rows && column >= 1 && column <= columns ? [row, column] : null;
    },
  };
}
