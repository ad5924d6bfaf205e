// A picture out of the game for the parent: in the viewer, a finger (or the mouse) held still on
// the picture for two seconds shares its file where the browser can share files, and downloads
// it where it cannot. The game itself sees an ordinary press and does nothing with it, so nothing
// else in the viewer changes.

Module.crayonboxShare = (function () {
  var HOLD_MS = 2000;
  var STILL_PX = 12;                  // a finger that moves further is drawing or scrolling, not holding
  var DESIGN_W = 1024, DESIGN_H = 576;
  // The viewer's picture in design points (origin bottom-left): 860 x 440 around (480, 288).
  var PICTURE = {left: 50, right: 910, bottom: 68, top: 508};
  var PICTURE_FILE = /^\/data\/([1-9][0-9]*\.jpg)$/;

  var share = {viewing: null, shared: []};
  var lastOpened = null;              // the latest picture file the game opened
  var hold = null;

  // The viewer opens its picture's file as it is built, just before its scene begins.
  share.watchFiles = function () {
    var open = FS.open;
    FS.open = function (path) {
      var match = typeof path === 'string' && PICTURE_FILE.exec(path);
      if (match) lastOpened = match[1];
      return open.apply(this, arguments);
    };
  };

  share.sceneBegan = function (name) { share.viewing = name === 'Cbaocunci' ? lastOpened : null; };

  function onPicture(x, y) {
    var box = Module.canvas.getBoundingClientRect();
    var designX = (x - box.left) / box.width * DESIGN_W;
    var designY = (1 - (y - box.top) / box.height) * DESIGN_H;
    return designX >= PICTURE.left && designX <= PICTURE.right && designY >= PICTURE.bottom && designY <= PICTURE.top;
  }

  function start(x, y) {
    cancel();
    if (!share.viewing || !onPicture(x, y)) return;
    var name = share.viewing;
    hold = {x: x, y: y, timer: setTimeout(function () { hold = null; give(name); }, HOLD_MS)};
  }

  function move(x, y) {
    if (hold && Math.hypot(x - hold.x, y - hold.y) > STILL_PX) cancel();
  }

  function cancel() {
    if (hold) clearTimeout(hold.timer);
    hold = null;
  }

  function give(name) {
    var bytes;
    try { bytes = FS.readFile('/data/' + name); } catch (e) { return; }
    var fileName = 'crayonbox-' + name;
    var blob = new Blob([bytes], {type: 'image/jpeg'});
    var file = typeof File === 'function' ? new File([blob], fileName, {type: 'image/jpeg'}) : null;
    if (file && navigator.share && navigator.canShare && navigator.canShare({files: [file]})) {
      share.shared.push({name: name, how: 'share'});
      navigator.share({files: [file]}).catch(function () {});
      return;
    }
    share.shared.push({name: name, how: 'download'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  share.listen = function (canvas) {
    var options = {passive: true};
    canvas.addEventListener('touchstart', function (event) {
      if (event.touches.length === 1) start(event.touches[0].clientX, event.touches[0].clientY);
      else cancel();
    }, options);
    canvas.addEventListener('touchmove', function (event) {
      if (event.touches.length) move(event.touches[0].clientX, event.touches[0].clientY);
    }, options);
    canvas.addEventListener('touchend', cancel, options);
    canvas.addEventListener('touchcancel', cancel, options);
    canvas.addEventListener('mousedown', function (event) { if (event.button === 0) start(event.clientX, event.clientY); }, options);
    canvas.addEventListener('mousemove', function (event) { move(event.clientX, event.clientY); }, options);
    canvas.addEventListener('mouseup', cancel, options);
  };

  return share;
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Module.crayonboxShare.watchFiles();
  Module.crayonboxShare.listen(Module.canvas);
});
