// Runs before the game starts: the storage folder on the page's IndexedDB, the packs the loader
// fetched (web/loader.js) unpacked into the file system, and the hook the page and the tests
// read the game's state through.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/storage');
  FS.mount(IDBFS, {}, '/storage');
  // The save from an earlier visit must be there before the game reads it.
  addRunDependency('ombrisk-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('storage: cannot read the saved files: ' + error);
    removeRunDependency('ombrisk-storage');
  });
});

// A pack: a 4-byte little-endian length, that much JSON {"files": [[path, size], ...]}, then the
// files' bytes in that order (web/pack.py). Its files are written into the file system, and
// its folders handed to the game (platform/Web.cpp), which loads them.
Module.ombriskUnpack = function (name) {
  var pack = Module.ombriskPacks && Module.ombriskPacks[name];
  if (!pack || !pack.buffer || pack.unpacked || !Module.ombriskFileSystemReady) return;
  var bytes = new Uint8Array(pack.buffer);
  var headerLength = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24);
  var header = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headerLength)));
  var at = 4 + headerLength;
  header.files.forEach(function (file) {
    var path = file[0], size = file[1];
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes.subarray(at, at + size), { canOwn: false });
    at += size;
  });
  pack.buffer = null;
  pack.unpacked = true;
  Module.ombriskArrivedFolders = Module.ombriskArrivedFolders.concat(pack.folders);
};

// The packs needed before the first frame hold the program back until they are unpacked.
Module.preRun.push(function () {
  Module.ombriskFileSystemReady = true;
  var packs = Module.ombriskPacks || {};
  var intro = /[?&]intro\b/.test(location.search);
  Object.keys(packs).forEach(function (name) {
    if (packs[name].buffer) Module.ombriskUnpack(name);
    if ((name === 'menu' || (name === 'intro' && intro)) && !packs[name].unpacked) {
      var dependency = 'ombrisk-pack-' + name;
      addRunDependency(dependency);
      var poll = setInterval(function () {
        Module.ombriskUnpack(name);
        if (packs[name].unpacked) { clearInterval(poll); removeRunDependency(dependency); }
      }, 20);
    }
  });
});

// One copy to IndexedDB at a time; writes during a copy are taken by one more copy after it.
(function () {
  var busy = false, again = false;
  Module.ombriskPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (error) {
      if (error) console.error('storage: cannot save the files: ' + error);
      busy = false;
      Module.ombriskPersisted = (Module.ombriskPersisted || 0) + 1;
      if (again) { again = false; Module.ombriskPersist(); }
    });
  };
})();

Module.ombriskState = function () {
  return JSON.parse(UTF8ToString(Module._ombrisk_state()));
};

// The intro logo is the page's own loading bar here; "?intro" in the address plays it anyway.
Module.arguments = Module.arguments || [];
if (!/[?&]intro\b/.test(location.search)) Module.arguments.push('--no-intro');
