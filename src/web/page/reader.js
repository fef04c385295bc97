"use strict";
// What the screen means, shown in words (page.js says what a meaning holds): the
// view, the screen's items in reading order, each choice a button, which a
// screen reader reads (the 80x25 screen is hidden from it) and a narrow window
// shows large; and the live region, which says each screen once as it shows,
// then what is written on it since (a verdict, a refusal each time, the
// prompt after a jingle). A name being typed is not said again (the reader
// echoes keys); an input method's composition shows in the view, underlined.
function triviastReader(view, said) {
  var LINE = 3;
  var screenSaid = -1, saidItems = {}, again = false;

  function announce(meaning) {
    if (meaning.screen !== screenSaid) {
      screenSaid = meaning.screen;
      saidItems = {};
    } else if (meaning.prompt === LINE) {
      return;
    }
    var words = [];
    meaning.items.forEach(function (item) {
      if (saidItems[item.number]) return;
      saidItems[item.number] = 1;
      words.push(item.text);
    });
    // The same words again (a key refused twice) are a change all the same.
    again = !again;
    if (words.length > 0) said.textContent = words.join("\n") + (again ? "" : "\u00a0");
  }

  function show(meaning, composing) {
    var parts = meaning.items.map(function (item) {
      var part = document.createElement(item.choice ? "button" : "p");
      if (item.choice) part.setAttribute("data-code", String(item.choice));
      item.pieces.forEach(function (piece) {
        var span = document.createElement("span");
        span.className = "f" + piece.colour + " b" + piece.background;
        span.textContent = piece.text;
        part.appendChild(span);
      });
      return part;
    });
    if (composing) {
      var marked = document.createElement("u");
      marked.textContent = composing;
      parts.push(marked);
    }
    view.replaceChildren.apply(view, parts);
  }

  return { announce: announce, show: show };
}
