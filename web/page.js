// What the page does around the game on a phone: the first tap starts the sound and asks for the
// full screen; a hidden tab silences the sound at once and pauses the game; in a game the back
// button pauses (the page keeps a history entry for it) instead of leaving; a touch screen gets a
// pause control in the playing screen's upper right corner; the screen is kept awake while a game runs;
// and a phone held upright is asked to turn, the game paused behind.
(function () {
  var touch = (navigator.maxTouchPoints || 0) > 0 || 'ontouchstart' in window;
  function audio() { return (Module.SDL2 && Module.SDL2.audioContext) || null; }
  // 0: no game, 1: a game being played, 2: a game paused (game/WebHooks.cpp).
  function playState() { return Module._ombrisk_play_state && Module.calledRun ? Module._ombrisk_play_state() : 0; }
  function pause() { if (playState() === 1) Module._ombrisk_pause(); }

  // Browsers start sound only after a gesture; the first tap also asks for the full screen and,
  // where the browser allows it, holds the screen in landscape.
  function firstTap() {
    ['touchend', 'mouseup', 'keydown'].forEach(function (t) { window.removeEventListener(t, firstTap, true); });
    var root = document.documentElement;
    var ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (ask && !document.fullscreenElement) {
      try {
        var asked = ask.call(root, { navigationUI: 'hide' });
        if (asked && asked.then) {
          asked.then(function () {
            if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
          }).catch(function () {});
        }
      } catch (e) {}
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (t) { window.addEventListener(t, firstTap, true); });
  // Audio made before a tap may find its context suspended: every gesture of a visible page
  // resumes it.
  ['touchend', 'mouseup', 'keydown'].forEach(function (t) {
    window.addEventListener(t, function () {
      var c = audio();
      if (c && c.state === 'suspended' && !document.hidden) c.resume().catch(function () {});
    }, true);
  });

  // A hidden tab runs no frames, so the game would only hear of it when it comes back: the page
  // stops the sound itself, and pauses the game.
  var resumeOnShow = false;
  document.addEventListener('visibilitychange', function () {
    var c = audio();
    if (document.hidden) {
      pause();
      if (c && c.state === 'running') {
        resumeOnShow = true;
        c.suspend().catch(function () {});
      }
    } else if (resumeOnShow) {
      resumeOnShow = false;
      if (c) c.resume().catch(function () {});
    }
    update();
  });

  // Back in a game: the entry the page pushed is taken off, the page stays, and the game does
  // what its back key does (pause, or play on from the pause). The entry is pushed again while
  // the game lasts, and taken off when it ends.
  var entry = false, dropping = false;
  window.addEventListener('popstate', function () {
    if (dropping) { dropping = false; return; }
    if (!entry) return;
    entry = false;
    if (playState() !== 0) Module._ombrisk_back();
    update();
  });

  var pauseControl = document.getElementById('pause');
  function pressPause(event) {
    event.preventDefault();
    event.stopPropagation();
    pause();
    update();
  }
  pauseControl.addEventListener('touchstart', pressPause, { passive: false });
  pauseControl.addEventListener('mousedown', pressPause);

  // The screen stays on while a game is played by thumbs alone, and may sleep again on pause.
  var lock = null, asking = false;
  Module.ombriskWakeLock = 'none';
  function holdScreen(on) {
    if (!navigator.wakeLock) { Module.ombriskWakeLock = 'unsupported'; return; }
    if (on && !lock && !asking) {
      asking = true;
      navigator.wakeLock.request('screen').then(function (held) {
        asking = false;
        lock = held;
        Module.ombriskWakeLock = 'held';
        held.addEventListener('release', function () {
          if (lock === held) { lock = null; Module.ombriskWakeLock = 'released'; }
        });
        if (playState() !== 1 || document.hidden) holdScreen(false);
      }).catch(function (error) {
        asking = false;
        Module.ombriskWakeLock = 'refused: ' + error.name;
      });
    } else if (!on && lock) {
      var held = lock;
      lock = null;
      Module.ombriskWakeLock = 'released';
      held.release().catch(function () {});
    }
  }

  var lastPortrait = null;
  var turnText = document.getElementById('turn-text');
  var lang = (navigator.language || 'en').slice(0, 2);
  turnText.textContent = { fr: 'TOURNEZ VOTRE TÉLÉPHONE', es: 'GIRA TU TELÉFONO' }[lang] || 'TURN YOUR PHONE';

  // A new version's service worker took over: the page reloads into it, though never in a game.
  var reloadDue = false;
  if (navigator.serviceWorker) {
    var controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (controlled) reloadDue = true;  // not the first install taking this page over
      controlled = true;
    });
  }

  function update() {
    var state = playState();
    if (reloadDue && state === 0 && Module.calledRun) {
      reloadDue = false;
      location.reload();
      return;
    }
    if (state !== 0 && !entry) {
      history.pushState({ ombrisk: 'game' }, '');
      entry = true;
    } else if (state === 0 && entry) {
      entry = false;
      dropping = true;
      history.back();
    }
    var portrait = touch && window.innerHeight > window.innerWidth;
    if (portrait !== lastPortrait) {
      document.body.classList.toggle('portrait', portrait);
      lastPortrait = portrait;
    }
    if (portrait) pause();
    state = playState();
    pauseControl.style.display = touch && state === 1 && !portrait ? 'block' : 'none';
    holdScreen(state === 1 && !document.hidden);
  }
  window.addEventListener('resize', update);
  window.addEventListener('orientationchange', update);
  setInterval(update, 200);
})();
