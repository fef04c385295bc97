// The page's side of the web device (web_device.cpp): the calls the program makes
// into the page. Everything they do is in the page's own scripts, as `triviast`
// (page/triviast.js); here they only move data across and, for a key and a wait,
// hand the program's control back to the browser until it is due (Asyncify).
mergeInto(LibraryManager.library, {
  triviast_present: function (cells, cursorColumn, cursorRow) {
    triviast.present(HEAPU32.subarray(cells >> 2, (cells >> 2) + 80 * 25 * 3), cursorColumn, cursorRow);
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
