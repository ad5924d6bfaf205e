// The page's side of the game, run inside the module before it starts: the hooks the game calls
// (app/web/web_app.cpp). The writable directory's storage is page_storage.js's.

Module.crayonbox = (function () {
  var page = {
    language: Module.crayonboxLanguage || 'zh',  // chosen by index.html, which loads its files
    traceLines: [],   // the game's trace, one JSON line an event
    frameTimes: {},   // milliseconds of work of each of the latest frames, by frame number
    drawnFrames: {},  // which of them were drawn and shown (the others changed nothing)
    frameCount: 0,    // frames run since the page opened
    started: false,
    startedAt: 0,     // performance.now() at the first frame
    ready: false,     // true once every scene's files are in and the game takes input (index.html)
    readyAt: 0,       // performance.now() then
    // True while something written is not yet in IndexedDB.
    saving: function () { return Module.crayonboxStorage.saving(); },
  };

  page.trace = function (line) {
    page.traceLines.push(line);
    if (line.indexOf('"ev":"scene"') >= 0) Module.crayonboxShare.sceneBegan(JSON.parse(line).name);
  };

  page.frameTime = function (milliseconds, drawn) {
    if (!page.started) {
      page.started = true;
      page.startedAt = performance.now();
      show('status', false);
      if (Module.crayonboxStarted) Module.crayonboxStarted();
    }
    page.frameCount++;
    page.frameTimes[page.frameCount] = milliseconds;
    if (drawn) page.drawnFrames[page.frameCount] = true;
    delete page.frameTimes[page.frameCount - 3600];
    delete page.drawnFrames[page.frameCount - 3600];
  };

  page.ended = function () {
    show('canvas', false);
    show('ended', true);
  };

  page.failed = function (reason) {
    var status = document.getElementById('status');
    if (status) status.textContent = 'The game cannot start: ' + reason;
    show('status', true);
    show('progress', false);
  };

  function show(id, visible) {
    var element = document.getElementById(id);
    if (element) element.hidden = !visible;
  }
  return page;
})();
