// The test page plays a recording named in its address: ?replay=FILE (a file of the page's own
// site) and, if given, &seek=SECONDS, as --replay and --replay-seek do. The recording and every
// pack come in before the game starts, so that the replay finds its mode's pictures there.
(function () {
  var replay = /[?&]replay=([^&]+)/.exec(location.search);
  if (!replay) return;
  var seek = /[?&]seek=([0-9]+(?:\.[0-9]+)?)/.exec(location.search);
  var path = '/replay.ombrisk-replay';
  Module.arguments.push('--replay', path);
  if (seek) Module.arguments.push('--replay-seek', seek[1]);
  Module.preRun.push(function () {
    addRunDependency('ombrisk-replay');
    var fetched = false;
    fetch(decodeURIComponent(replay[1])).then(function (answer) {
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      return answer.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile(path, new Uint8Array(bytes));
      fetched = true;
    }).catch(function (error) {
      console.error('replay: cannot fetch ' + replay[1] + ': ' + error);
    });
    var poll = setInterval(function () {
      var packs = Module.ombriskPacks || {};
      var waiting = Object.keys(packs).some(function (name) {
        return name !== 'intro' && !packs[name].unpacked;
      });
      if (!fetched || waiting) return;
      clearInterval(poll);
      removeRunDependency('ombrisk-replay');
    }, 20);
  });
})();
