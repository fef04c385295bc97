// The page's side of the web device (web_device.cpp): the calls the program makes
// into the page. Everything they do is in the page's own scripts, as `triviast`
// (page/triviast.js); here they only move data across and, for a key and a wait,
// hand the program's control back to the browser until it is due (Asyncify).
mergeInto(LibraryManager.library, {
  // The meaning comes as web_device.h's packMeaning packs it; the page gets
  // { prompt, lineColumns, screen, keys, items: [{ choice, number, text,
  // pieces: [{ text, colour, background }], cells: [[row, column, columns]] }] }.
  triviast_present: function (cells, cursorColumn, cursorRow, words, wordCount, text, textBytes) {
    var w = HEAPU32.subarray(words >> 2, (words >> 2) + wordCount), bytes = HEAPU8.subarray(text, text + textBytes);
    var decoder = new TextDecoder(), at = 5 + w[4], from = 0, items = [];
    for (var i = 0; i < w[3]; ++i) {
      var item = { choice: w[at], number: w[at + 1], text: "", pieces: [], cells: [] };
      var pieces = w[at + 2], spans = w[at + 3];
      for (at += 4; pieces-- > 0; ++at) {
        var piece = { colour: w[at] & 15, background: w[at] >> 4 & 7,
                      text: decoder.decode(bytes.subarray(from, from += w[at] >>> 8)) };
        item.text += piece.text;
        item.pieces.push(piece);
      }
      for (; spans-- > 0; ++at) item.cells.push([w[at] >> 16, w[at] >> 8 & 255, w[at] & 255]);
      items.push(item);
    }
    triviast.present(HEAPU32.subarray(cells >> 2, (cells >> 2) + 80 * 25 * 3), cursorColumn, cursorRow,
                     { prompt: w[0], lineColumns: w[1], screen: w[2], items: items,
                       keys: String.fromCodePoint.apply(null, w.subarray(5, 5 + w[4])) });
  },
  triviast_next_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      triviast.nextKey(wakeUp);
    });
  },
  triviast_key_typed_at: function () {
    return triviast.keyTypedAt();
  },
  triviast_sleep: function (milliseconds, timelineSamples) {
    return Asyncify.handleSleep(function (wakeUp) {
      triviast.sleep(milliseconds, timelineSamples, wakeUp);
    });
  },
  triviast_queue_samples: function (samples, count, timelineSamples) {
    triviast.queueSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count), timelineSamples);
  },
  triviast_heard_in_milliseconds: function (timelineSamples) {
    return triviast.heardIn(timelineSamples);
  },
  triviast_now_milliseconds: function () {
    return performance.now();
  },
  // The time of day, for the random numbers' seed, from the same clock.
  triviast_time_of_day_milliseconds: function () {
    return performance.timeOrigin + performance.now();
  },
  triviast_ended: function (status) {
    triviast.ended(status);
  },
  triviast_again: function () {
    triviast.again();
  },
});
