// The page's side of the game, run inside the module before it starts: the writable directory in
// the browser's IndexedDB, and the hooks the game calls (app/web/web_app.cpp).

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The saved pictures and settings are read in from IndexedDB before the game starts.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('crayonbox-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('crayonbox: the saved pictures cannot be read back: ' + error);
    removeRunDependency('crayonbox-storage');
  });
});

Module.crayonbox = (function () {
  var saving = false, again = false;
  var page = {
    language: Module.crayonboxLanguage || 'zh',  // chosen by index.html, which loads its files
    traceLines: [],   // the game's trace, one JSON line an event
    frameTimes: {},   // milliseconds of work of each of the latest frames, by frame number
    drawnFrames: {},  // which of them were drawn and shown (the others changed nothing)
    frameCount: 0,    // frames run since the page opened
    saves: 0,         // finished saves of the writable directory to IndexedDB
    started: false,
    // True while something written is not yet in IndexedDB.
    saving: function () { return saving || again; },
  };

  // Every write is saved at once; writes that come while a save runs are saved right after it.
  page.persist = function () {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn('crayonbox: the pictures cannot be saved in this browser: ' + error);
      page.saves++;
      if (again) { again = false; page.persist(); }
    });
  };

  page.trace = function (line) { page.traceLines.push(line); };

  page.frameTime = function (milliseconds, drawn) {
    if (!page.started) {
      page.started = true;
      show('status', false);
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
  };

  function show(id, visible) {
    var element = document.getElementById(id);
    if (element) element.hidden = !visible;
  }
  return page;
})();

Module.setStatus = function (text) {
  var status = document.getElementById('status');
  if (status && text && !Module.crayonbox.started) status.textContent = text;
};
