// The writable directory /data kept in the browser's IndexedDB one file at a time: every file the
// game writes or removes is put or deleted there alone, as it happens, so a page that holds an old
// copy of the folder can never write the whole of it back over newer pictures. Other pages of the
// game in this browser (tabs, windows) hear of each change at once and take it into their own copy,
// so they count, cap and number the pictures as this one does; a page that comes to the front
// reads the folder afresh as well. A write the browser will not keep (its storage for the page is
// full) fails as a full disk fails on the desktop; one that the database refuses later is taken
// out of the folder again, so the gallery never shows a picture that is not kept. Without IndexedDB
// the game plays all the same and the page says that pictures will not be kept.
//
// The records are laid out as the page's earlier versions wrote them (a database named after the
// folder), so pictures saved by them are still there.

Module.crayonboxStorage = (function () {
  var DIRECTORY = '/data';
  var DATABASE = '/data', DATABASE_VERSION = 21, RECORDS = 'FILE_DATA';
  var FILE_MODE = 33206;      // a regular file, rw for everyone (what the folder's files carry)
  var COUNTER = 'count.txt';
  var PICTURE = /^[1-9][0-9]*\.jpg$/;
  var OPEN_WAIT_MS = 10000;   // a database that neither opens nor fails in this time is not there
  var WRITE_SLACK = 8192;     // what a record costs the browser beyond its bytes

  var db = null;
  var pending = {};           // name -> writes of it not yet in the database
  var pendingCount = 0;
  var room = null;            // {quota, usage} as the browser last told, and what was put since
  var putSince = 0;
  var full = false;           // the database refused a write for want of room
  var persistAsked = false;
  var inward = false;         // true while another page's file is written into this page's folder
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('crayonbox-data') : null;

  var storage = {
    kept: false,              // true once the folder is read from IndexedDB and kept there
    lost: [],                 // names whose write the database refused after the game wrote them
    saving: function () { return pendingCount > 0; },
  };

  var NOTICES = {
    unkept: {
      en: 'This browser does not let the game keep pictures: they will be gone when the page closes.',
      zh: '这个浏览器不让游戏保存图画：关掉页面后，画好的画就没有了。',
    },
    full: {
      en: 'This browser has no more room for the game: new pictures are not kept.',
      zh: '这个浏览器没有地方再存图画了：新画的画不会被保存。',
    },
  };

  function notify(kind) {
    var language = Module.crayonboxLanguage === 'en' ? 'en' : 'zh';
    var notice = document.getElementById('notice');
    if (!notice) return;
    notice.textContent = NOTICES[kind][language];
    notice.dataset.kind = kind;
    notice.hidden = false;
  }

  function path(name) { return DIRECTORY + '/' + name; }

  function counterValue(bytes) {
    var value = parseInt(new TextDecoder().decode(bytes), 10);
    return value > 0 ? value : 0;
  }

  function localFile(name) {
    try { return FS.readFile(path(name)); } catch (e) { return null; }
  }

  function localNames() {
    return FS.readdir(DIRECTORY).filter(function (name) {
      return name !== '.' && name !== '..' && name.charAt(0) !== '.' && FS.isFile(FS.stat(path(name)).mode);
    });
  }

  // Another page's file taken into this page's folder (not written back: it is there already).
  // The counter only ever goes up.
  function takeIn(name, contents) {
    if (name === COUNTER) {
      var here = localFile(COUNTER);
      if (here && counterValue(here) >= counterValue(contents)) return;
    }
    var current = localFile(name);
    if (current && current.length === contents.length && current.every(function (b, i) { return b === contents[i]; })) return;
    writeInward(name, contents);
  }

  function writeInward(name, contents) {
    inward = true;
    try { FS.writeFile(path(name), contents); } finally { inward = false; }
  }

  function takeOut(name) {
    try { FS.unlink(path(name)); } catch (e) { /* already gone */ }
  }

  // Every record of the folder, then `done` with {name: contents}.
  function readAll(done) {
    var files = {};
    var transaction = db.transaction([RECORDS], 'readonly');
    var request = transaction.objectStore(RECORDS).openCursor();
    request.onsuccess = function () {
      var cursor = request.result;
      if (!cursor) return;
      var key = String(cursor.key);
      var name = key.slice(DIRECTORY.length + 1);
      if (key.indexOf(DIRECTORY + '/') === 0 && name.indexOf('/') < 0 && cursor.value && cursor.value.contents)
        files[name] = new Uint8Array(cursor.value.contents);
      cursor.continue();
    };
    transaction.oncomplete = function () { done(files); };
    transaction.onabort = transaction.onerror = function () { done(null); };
  }

  // The folder made the same as the database's: what other pages wrote comes in, what they
  // removed goes, except what this page is still writing.
  function catchUp(done) {
    readAll(function (files) {
      if (files) {
        Object.keys(files).forEach(function (name) { takeIn(name, files[name]); });
        localNames().forEach(function (name) {
          if (!(name in files) && !pending[name]) takeOut(name);
        });
      }
      if (done) done();
    });
  }

  function askRoom() {
    if (!navigator.storage || !navigator.storage.estimate) return;
    navigator.storage.estimate().then(function (estimate) {
      room = estimate;
      putSince = 0;
    }, function () {});
  }

  // Whether the browser is known to refuse `bytes` more: such a write fails at once.
  storage.refuses = function (bytes) {
    if (!db || inward) return false;
    if (full) return true;
    if (!room || !room.quota) return false;
    return room.usage + putSince + bytes + WRITE_SLACK > room.quota;
  };

  function begin(name) {
    pending[name] = (pending[name] || 0) + 1;
    pendingCount++;
  }

  function finish(name) {
    if (--pending[name] === 0) delete pending[name];
    pendingCount--;
  }

  function put(name) {
    var contents = localFile(name);
    if (!contents) return;
    begin(name);
    var transaction = db.transaction([RECORDS], 'readwrite');
    var records = transaction.objectStore(RECORDS);
    var record = {timestamp: new Date(), mode: FILE_MODE, contents: contents};
    if (name === COUNTER) {
      // A counter never goes down, whichever page writes last.
      var stored = records.get(path(name));
      stored.onsuccess = function () {
        var old = stored.result && stored.result.contents;
        if (old && counterValue(old) > counterValue(contents)) {
          contents = new Uint8Array(old);
          writeInward(name, contents);
          return;
        }
        records.put(record, path(name));
      };
    } else if (PICTURE.test(name)) {
      // A picture is never written over: a name another page has taken is not this one's.
      records.add(record, path(name));
    } else {
      records.put(record, path(name));
    }
    var settled = false;
    transaction.oncomplete = function () {
      if (settled) return;
      settled = true;
      finish(name);
      putSince += contents.length + WRITE_SLACK;
      if (channel) channel.postMessage({op: 'write', name: name, contents: contents});
      if (PICTURE.test(name) && !persistAsked && navigator.storage && navigator.storage.persist) {
        // The first picture kept: the browser is asked not to throw the pictures away.
        persistAsked = true;
        navigator.storage.persist().catch(function () {});
      }
      askRoom();
    };
    transaction.onabort = transaction.onerror = function (event) {
      if (settled) return;
      settled = true;
      finish(name);
      var error = transaction.error || (event && event.target && event.target.error);
      console.warn('crayonbox: ' + name + ' is not kept in this browser: ' + (error ? error.name : 'refused'));
      if (error && error.name === 'QuotaExceededError') {
        full = true;
        notify('full');
      }
      if (PICTURE.test(name)) {
        storage.lost.push(name);
        takeOut(name);
        // Another page's picture of that number, if that was the trouble, is the one to show.
        catchUp();
      }
    };
  }

  function remove(name) {
    begin(name);
    var transaction = db.transaction([RECORDS], 'readwrite');
    transaction.objectStore(RECORDS).delete(path(name));
    transaction.oncomplete = function () {
      finish(name);
      if (channel) channel.postMessage({op: 'remove', name: name});
      full = false;
      askRoom();
    };
    transaction.onabort = transaction.onerror = function () {
      finish(name);
      console.warn('crayonbox: ' + name + ' could not be removed from this browser\'s storage');
    };
  }

  // The game wrote (op "write") or removed ("remove") a file of its writable directory.
  storage.changed = function (op, name, ok) {
    if (!ok || !db || name.indexOf('/') >= 0) return;
    if (op === 'write') put(name);
    else if (op === 'remove') remove(name);
  };

  function unavailable(reason) {
    if (db) return;
    console.warn('crayonbox: pictures will not be kept in this browser (' + reason + ')');
    notify('unkept');
  }

  // Opens the database and reads the folder in; `done` runs once either is settled, or when
  // there is no database to be had.
  storage.open = function (done) {
    var settled = false;
    function ready() {
      if (settled) return;
      settled = true;
      done();
    }
    var request;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('there is no IndexedDB');
      request = indexedDB.open(DATABASE, DATABASE_VERSION);
    } catch (error) {
      unavailable(error && error.message || String(error));
      ready();
      return;
    }
    var timer = setTimeout(function () { unavailable('IndexedDB does not answer'); ready(); }, OPEN_WAIT_MS);
    request.onupgradeneeded = function () {
      var database = request.result;
      var records = database.objectStoreNames.contains(RECORDS)
        ? request.transaction.objectStore(RECORDS) : database.createObjectStore(RECORDS);
      if (!records.indexNames.contains('timestamp')) records.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = function () {
      clearTimeout(timer);
      if (settled) return;
      db = request.result;
      catchUp(function () {
        storage.kept = true;
        askRoom();
        ready();
      });
    };
    request.onerror = request.onblocked = function () {
      clearTimeout(timer);
      unavailable(request.error ? request.error.name : 'IndexedDB refused');
      ready();
    };
  };

  if (channel) {
    channel.onmessage = function (event) {
      var message = event.data;
      if (!db || !message || typeof message.name !== 'string' || message.name.indexOf('/') >= 0) return;
      if (message.op === 'write' && message.contents) takeIn(message.name, new Uint8Array(message.contents));
      else if (message.op === 'remove') takeOut(message.name);
    };
  }
  // A page that was in the background (or frozen) reads what the others did meanwhile.
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden && db) catchUp();
  });

  return storage;
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  // A write the browser is known to refuse fails at once, as on a full disk (ENOSPC).
  var write = FS.write;
  FS.write = function (stream, buffer, offset, length) {
    if (stream.path && stream.path.indexOf('/data/') === 0 && Module.crayonboxStorage.refuses(length))
      throw new FS.ErrnoError(51);
    return write.apply(this, arguments);
  };
  addRunDependency('crayonbox-storage');
  Module.crayonboxStorage.open(function () { removeRunDependency('crayonbox-storage'); });
});
