// Runs before the game starts: the storage folder on the page's IndexedDB, the loading bar, the
// first tap's duties and the hook the page and the tests read the game's state through.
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
