// The page's loader. It fetches the program (ombrisk.js and ombrisk.wasm) and the menu's pack,
// all three at once, with a bar that counts their bytes against the sizes the build wrote in
// ombriskBuild; the game starts as soon as they are in. The other packs follow one at a time in
// the background (the rest of the menus' pictures, the game's, then the music) and are unpacked as they come
// (Module.ombriskUnpack, in pre.js). Every file is asked for with the build's version, and put
// into the version's cache, which the service worker then serves the next visits from.
(function () {
  var build = window.ombriskBuild;
  var bar = document.getElementById('bar');
  var label = document.getElementById('label');
  var failed = document.getElementById('failed');
  var cacheName = 'ombrisk-' + build.version;
  var intro = /[?&]intro\b/.test(location.search);

  // Every pack, as the game asks about them (platform/Web.cpp).
  Module.ombriskPacks = {};
  Object.keys(build.packs).forEach(function (name) {
    var p = build.packs[name];
    Module.ombriskPacks[name] = { file: p.file, bytes: p.bytes, folders: p.folders, sounds: p.sounds,
                                  pictures: p.pictures, received: 0, unpacked: false, buffer: null };
  });
  Module.ombriskArrivedFolders = [];
  Module.ombriskVersion = build.version;
  // When each pack came, in milliseconds since the page started (for the tests' figures).
  Module.ombriskTimes = {};

  var first = [
    { name: 'ombrisk.js', bytes: build.files['ombrisk.js'], received: 0 },
    { name: 'ombrisk.wasm', bytes: build.files['ombrisk.wasm'], received: 0 },
    Module.ombriskPacks.menu
  ];
  if (intro) first.push(Module.ombriskPacks.intro);
  var expected = first.reduce(function (sum, f) { return sum + f.bytes; }, 0);
  var shown = 0;
  function showProgress() {
    var got = first.reduce(function (sum, f) { return sum + Math.min(f.received, f.bytes); }, 0);
    // Bytes received over bytes expected; a file fetched again after a failure does not take
    // the bar back.
    shown = Math.max(shown, expected > 0 ? got / expected : 1);
    bar.style.width = (shown * 100).toFixed(1) + '%';
  }
  Module.ombriskLoadedShare = function () { return shown; };

  function wait(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  // Fetches one file, counting its bytes into `entry.received` as they come. A failure is tried
  // again after 1, 2, 4 … 8 s, saying so under the bar, for as long as the page stays open.
  function fetchCounted(entry, onBytes) {
    var url = entry.file || entry.name;
    var versioned = url + '?v=' + build.version;
    var attempt = 0;
    function once() {
      entry.received = 0;
      return fetch(versioned).then(function (response) {
        if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function (b) { entry.received = b.byteLength; onBytes(); return b; });
        }
        var reader = response.body.getReader();
        var chunks = [];
        function pump() {
          return reader.read().then(function (step) {
            if (step.done) return;
            chunks.push(step.value);
            entry.received += step.value.length;
            onBytes();
            return pump();
          });
        }
        return pump().then(function () {
          var whole = new Uint8Array(entry.received);
          var at = 0;
          chunks.forEach(function (c) { whole.set(c, at); at += c.length; });
          return whole.buffer;
        });
      }).then(function (buffer) {
        if (entry.bytes && buffer.byteLength !== entry.bytes)
          throw new Error(url + ': ' + buffer.byteLength + ' bytes instead of ' + entry.bytes);
        keep(versioned, buffer, url);
        if (attempt > 0 && failed.textContent.indexOf('network') >= 0) failed.textContent = '';
        return buffer;
      }).catch(function (error) {
        attempt += 1;
        console.error('loader: ' + error.message + ' (trying again)');
        if (first.indexOf(entry) >= 0) failed.textContent = 'Waiting for the network…';
        return wait(1000 * Math.min(8, Math.pow(2, attempt - 1))).then(once);
      });
    }
    return once();
  }

  // What the page fetched from the network goes into the version's cache at once, so that the
  // service worker, when it installs, finds it there instead of downloading it again.
  var kept = [];
  function keep(url, buffer, name) {
    if (!window.caches || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
    var type = /\.wasm$/.test(name) ? 'application/wasm' : /\.js$/.test(name) ? 'text/javascript'
                                                                            : 'application/octet-stream';
    kept.push(caches.open(cacheName).then(function (cache) {
      return cache.put(url, new Response(buffer, { headers: { 'Content-Type': type } }));
    }).catch(function () {}));
  }

  var started = performance.now();
  function note(name) { Module.ombriskTimes[name] = Math.round(performance.now() - started); }

  // The program: the wasm is compiled once its bytes are in; the script runs as it comes.
  var wasm = fetchCounted(first[1], showProgress).then(function (b) { note('ombrisk.wasm'); return b; });
  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function (out) { receive(out.instance, out.module); })
      .catch(function (error) { failed.textContent = 'The game cannot start: ' + error; });
    return {};
  };
  fetchCounted(first[0], showProgress).then(function (buffer) {
    note('ombrisk.js');
    var script = document.createElement('script');
    script.text = new TextDecoder().decode(buffer);
    document.body.appendChild(script);
  });

  // A pack that came waits for the file system (pre.js takes it then), or is unpacked at once.
  function arrived(name, buffer) {
    note(name);
    var pack = Module.ombriskPacks[name];
    pack.buffer = buffer;
    if (Module.ombriskUnpack) Module.ombriskUnpack(name);
  }
  var firstPacks = first.filter(function (f) { return f.file; });
  var firstDone = Promise.all([wasm].concat(firstPacks.map(function (pack) {
    var name = Object.keys(Module.ombriskPacks).filter(function (n) { return Module.ombriskPacks[n] === pack; })[0];
    return fetchCounted(pack, showProgress).then(function (buffer) { arrived(name, buffer); });
  })));

  // Then the rest, one pack after the other, so that the game's pictures come first.
  var later = ['more', 'play', 'music'];
  if (!intro) later.push(null);  // the intro is only fetched to play it
  firstDone.then(function () {
    return later.reduce(function (chain, name) {
      if (!name) return chain;
      return chain.then(function () {
        return fetchCounted(Module.ombriskPacks[name], function () {}).then(function (buffer) { arrived(name, buffer); });
      });
    }, Promise.resolve());
  }).then(function () {
    Module.ombriskAllArrived = true;
    return Promise.all(kept);
  }).then(function () {
    // Everything is in the cache: the service worker installs from there. A visit served by
    // an earlier worker asks the server for a newer one.
    if (navigator.serviceWorker && location.protocol !== 'file:') {
      navigator.serviceWorker.register('ombrisk-sw.js').then(function (registration) {
        if (registration.active) return registration.update();
      }).catch(function (error) {
        console.error('loader: no offline copy, or no word of a newer one: ' + error);
      });
    }
  });

  // The bar goes once the game draws its own loading screen.
  Module.onRuntimeInitialized = function () {
    note('runtime');
    bar.style.width = '100%';
    setTimeout(function () { document.getElementById('loading').style.display = 'none'; }, 250);
  };
})();
