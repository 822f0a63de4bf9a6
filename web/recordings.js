// The recordings the game keeps on the page's IndexedDB (the storage folder's replays/: the last
// ten games and the best of each mode), and the page's offer of the last one for download: a
// control in the upper left corner, outside a game, once a game has been recorded.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var folder = '/storage/replays';
  var extension = '.ombrisk-replay';

  // The kept recordings' names, oldest first: each name starts with its game's order.
  Module.ombriskRecordings = function () {
    var names;
    try {
      names = FS.readdir(folder);
    } catch (e) {
      return [];
    }
    return names.filter(function (name) {
      return name.slice(-extension.length) === extension && name.charAt(0) !== '.';
    }).sort();
  };

  // The last game's recording as {name, bytes} (bytes a Uint8Array), or null before any.
  Module.ombriskLastRecording = function () {
    var names = Module.ombriskRecordings();
    if (names.length === 0) return null;
    var name = names[names.length - 1];
    return { name: name, bytes: FS.readFile(folder + '/' + name) };
  };

  var link = null, shown = null, url = null;
  function playState() {
    return Module._ombrisk_play_state && Module.calledRun ? Module._ombrisk_play_state() : 0;
  }
  function refresh() {
    if (!Module.calledRun) return;
    var last = playState() === 0 ? Module.ombriskRecordings().slice(-1)[0] : undefined;
    if (!last) {
      if (link) link.style.display = 'none';
      return;
    }
    if (!link) {
      link = document.createElement('a');
      link.id = 'recording';
      link.className = 'neon';
      link.title = 'Download the last recording';
      link.setAttribute('aria-label', link.title);
      link.style.cssText = 'position:fixed;top:max(12px,env(safe-area-inset-top));' +
        'left:max(12px,env(safe-area-inset-left));width:40px;height:40px;display:none;' +
        'background:rgba(0,10,30,0.45);box-sizing:border-box;';
      // A downward arrow over a bar, drawn in the neon of the pause control.
      link.innerHTML = '<svg viewBox="0 0 40 40" width="100%" height="100%" aria-hidden="true">' +
        '<path d="M20 9v15M13 18l7 7 7-7M11 30h18" fill="none" stroke="#e8fdff" stroke-width="3" ' +
        'stroke-linecap="round" stroke-linejoin="round" style="filter:drop-shadow(0 0 3px #39d4ff)"/></svg>';
      // A tap on it must not reach the game under it.
      ['touchstart', 'touchend', 'mousedown', 'mouseup'].forEach(function (type) {
        link.addEventListener(type, function (event) { event.stopPropagation(); }, true);
      });
      document.body.appendChild(link);
    }
    if (last !== shown) {
      if (url) URL.revokeObjectURL(url);
      var bytes = FS.readFile(folder + '/' + last);
      url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.href = url;
      link.download = last;
      shown = last;
    }
    link.style.display = 'block';
  }
  setInterval(refresh, 500);
})();
