#!/usr/bin/python3
"""Plays the web build in headless Chromium, by touch, over the DevTools protocol.

Serves the build on 127.0.0.1 (gzipped, as a web server would) and checks, each part in a
browser of its own:

- play: on the test page (build-web/test/, the page with the test hooks), the Welcome screen in
  the canvas's pixels, LAUNCH and the help's OK by touch (the sound starts), both sticks held for
  ten seconds (the ship moves and scores), the game's web requests, the tab hidden for real by a
  second tab over it (the sound stops at once, the game pauses), the back button in a game
  (pauses, then plays on; the page stays), the pause control of a touch screen, the wake lock
  held in play and let go on pause, a crowd of 1,000, and the record kept across a reload. The
  page players get has none of the test hooks.
- dpr: the canvas at 1, 2 and 3 device pixels per CSS pixel, with WebGL and without it (the
  picture then fills the viewport at the canvas's own size, and a tap on LAUNCH still lands).
- network: the page players get, first loaded over throttled networks (9 Mbit/s with 60 ms and
  1.6 Mbit/s with 150 ms): the time to Welcome, the loading bar (bytes received over bytes
  expected, moving all along), a game started before its music has come and the music joining
  it; then a reload with the server gone (from the service worker's cache), a game played so,
  and a new version replacing the old one.
- portrait: a phone turned upright during a game: the hint over the whole screen, the game
  paused behind it.
- recording: a game by touch kept in the page's IndexedDB, replayed alike by the native checker,
  offered for download and still there after a reload (recording_part.py).
- goldens: every golden game replayed by the wasm replay checker inside Chromium, to the results
  the native checker gives (recording_part.py).
- crowd: the late crowd of the seed-24 bot game, recorded natively and replayed on the test page,
  held still where it first reached 4,000 enemies and at its largest, at device pixel ratios 2
  and 3: the world drawn as before, at the stage's resolution, and as the page draws it, side by
  side on each scene: frames a second, the painter's shaded pixels a frame and where they go
  (crowd_part.py).

Prints the figures it measured, one JSON line per part; exits 1 on a failed check, 3 when Chromium
cannot start here.
"""

import argparse
import base64
import functools
import gzip
import http.server
import io
import json
import math
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket
from PIL import Image

import crowd_part
import floating_part
import recording_part

STAGE_W, STAGE_H = 960, 540
# Where the Welcome page's LAUNCH button and the help message's OK button stand on the stage.
LAUNCH = (640, 357)
HELP_OK = (480, 330)
# The pause dialog's buttons.
PAUSE_CONTINUE = (368, 301)
PAUSE_QUIT = (592, 301)
# The two sticks rest in the lower corners.
LEFT_STICK = (150, 390)
RIGHT_STICK = (810, 390)
KILL_COUNTERS = ('statys', 'followys', 'linearys', 'rapidys', 'splittys', 'bouncys', 'smartys')
# The networks of a phone's first visit: (name, bits a second, round trip in ms).
NETWORKS = (('9mbit', 9e6, 60), ('1.6mbit', 1.6e6, 150))


class Failure(Exception):
    pass


class NoBrowser(Exception):
    """Chromium cannot run on this machine: none of the game's faults."""


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a request the page gave up on (the time-out check) breaks its pipe


GZIPPED = ('.wasm', '.js', '.pack', '.html', '.json', '.webmanifest')
_gzip_cache = {}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.pack': 'application/octet-stream',
                      '.html': 'text/html', '.webmanifest': 'application/manifest+json'}

    def log_message(self, *args):
        if os.environ.get('OMBRISK_WEB_LOG'):
            print('server: ' + (args[0] % args[1:]), file=sys.stderr)

    def end_headers(self):
        # Every visit asks again: only the service worker keeps files between visits.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    # Compressible files go gzipped, as a web server sends them.
    def do_GET(self):
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and path.endswith(GZIPPED)
                and 'gzip' in self.headers.get('Accept-Encoding', '')):
            key = (path, os.path.getmtime(path), os.path.getsize(path))
            if key not in _gzip_cache:
                with open(path, 'rb') as f:
                    _gzip_cache[key] = gzip.compress(f.read(), 6)
            body = _gzip_cache[key]
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        super().do_GET()

    # Answers for the checks of the game's web requests, on the page's own origin.
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        if self.path == '/echo':
            self.answer(200, body, self.headers.get('Content-Type', ''))
        elif self.path == '/big':
            self.answer(200, b'x' * (100 * 1024))
        elif self.path == '/redirect':
            self.send_response(302)
            self.send_header('Location', '/echo')
            self.send_header('Content-Length', '0')
            self.end_headers()
        elif self.path == '/slow':
            time.sleep(3)
            self.answer(200, b'late')
        else:
            self.answer(404, b'no such thing')

    def answer(self, status, body, kind='text/plain'):
        self.send_response(status)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('X-Request-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve(folder, port=0):
    server = Server(('127.0.0.1', port), functools.partial(Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop(server):
    server.shutdown()
    server.server_close()


class Browser:
    def __init__(self, chromium, width, height, dpr=1, webgl=True, touch=True, landscape=True, flags=()):
        self.profile = tempfile.mkdtemp(prefix='ombrisk-chromium-')
        extra = flags
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                 # WebGL through SwiftShader, the CPU's stand-in for a graphics card.
                 '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--autoplay-policy=document-user-activation-required',
                 '--window-size=%d,%d' % (width, height), 'about:blank']
        flags = list(extra) + flags
        if not webgl:
            flags.insert(0, '--disable-webgl')
        if os.getuid() == 0:
            flags.insert(0, '--no-sandbox')
        self.log = open(os.path.join(self.profile, 'chromium.log'), 'w')
        self.process = subprocess.Popen([chromium] + flags, stdout=self.log, stderr=self.log)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.process.poll() is not None or time.time() > deadline:
                self.log.flush()
                raise NoBrowser('Chromium did not start: ' + open(self.log.name).read()[-400:])
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        pages = []
        while not pages:
            targets = json.load(urllib.request.urlopen('http://127.0.0.1:%s/json' % port))
            pages = [t for t in targets if t.get('type') == 'page']
            time.sleep(0.1)
        self.ws = websocket.create_connection(pages[0]['webSocketDebuggerUrl'], timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.width, self.height = width, height
        self.call('Runtime.enable')
        self.call('Page.enable')
        self.emulate(width, height, dpr, landscape)
        if touch:
            self.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        # A headless page never has the keyboard's focus otherwise.
        self.call('Emulation.setFocusEmulationEnabled', enabled=True)

    def emulate(self, width, height, dpr, landscape=True):
        self.width, self.height = width, height
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=dpr,
                  mobile=True, screenOrientation={'type': 'landscapePrimary' if landscape else 'portraitPrimary',
                                                  'angle': 90 if landscape else 0})

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('method') == 'Runtime.consoleAPICalled':
                args = message['params'].get('args', [])
                self.console.append(' '.join(str(a.get('value', a.get('description', ''))) for a in args))
            elif message.get('method') == 'Runtime.exceptionThrown':
                details = message['params']['exceptionDetails']
                self.console.append('exception: ' + details.get('exception', {}).get('description', details.get('text', ''))[:600])
            if message.get('id') == my_id:
                if 'error' in message:
                    raise Failure('%s: %s' % (method, message['error']))
                return message.get('result', {})

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            return None
        return result['result'].get('value')

    def state(self):
        text = self.evaluate('typeof Module !== "undefined" && Module._ombrisk_state && Module.calledRun'
                             ' ? JSON.stringify(Module.ombriskState()) : null')
        return json.loads(text) if text else None

    def screen(self):
        return (self.state() or {}).get('screen')

    def screenshot(self, path=None):
        data = base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])
        if path:
            with open(path, 'wb') as out:
                out.write(data)
        return data

    def touch(self, kind, points):
        self.call('Input.dispatchTouchEvent', type=kind,
                  touchPoints=[{'x': x, 'y': y, 'id': i} for i, (x, y) in points])

    def key(self, key, code, key_code):
        for kind in ('rawKeyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code)

    def page(self, point):
        """Stage points to page pixels, through the letterboxed viewport the game fits itself in."""
        f = min(self.width / STAGE_W, self.height / STAGE_H)
        x0, y0 = (self.width - STAGE_W * f) / 2, (self.height - STAGE_H * f) / 2
        return (x0 + point[0] * f, y0 + point[1] * f)

    def tap(self, point):
        self.touch('touchStart', [(0, point)])
        time.sleep(0.08)
        self.touch('touchEnd', [])

    def close(self):
        if sys.exc_info()[0] is not None:  # a check failed: what the page showed and said
            try:
                path = os.path.join(tempfile.gettempdir(), 'ombrisk-web-failure.png')
                self.screenshot(path)
                print('web test: the page at the failure: %s' % path, file=sys.stderr)
            except Exception:
                pass
            for line in self.console[-30:]:
                print('  console: ' + line, file=sys.stderr)
        try:
            self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def wait_for(what, condition, seconds, step=0.05):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    raise Failure('%s: not within %g s' % (what, seconds))


def drawn_share(png, box=None):
    """The share of the picture's pixels (in `box`, fractions of it) that are not the bars' black,
    and how many colours it has."""
    image = Image.open(io.BytesIO(png)).convert('RGB')
    if box:
        w, h = image.size
        image = image.crop((int(box[0] * w), int(box[1] * h), int(box[2] * w), int(box[3] * h)))
    pixels = list(image.resize((160, 90)).getdata())
    return sum(1 for p in pixels if max(p) > 24) / len(pixels), len(set(pixels))


def open_welcome(browser, url, seconds=30):
    """Loads the page; the seconds until Welcome draws frames."""
    start = time.time()
    browser.call('Page.navigate', url=url)
    wait_for('the Welcome screen', lambda: browser.screen() == 'Welcome', seconds)
    frames0 = browser.state()['frames']
    wait_for('frames after the Welcome screen', lambda: browser.state()['frames'] > frames0 + 2, 10)
    return time.time() - start


def start_game(browser):
    """LAUNCH, then the help's OK: a game being played."""
    browser.tap(browser.page(LAUNCH))
    wait_for('the Playing screen', lambda: browser.screen() == 'Playing', 30)
    time.sleep(0.6)
    if browser.state().get('paused'):
        browser.tap(browser.page(HELP_OK))
    wait_for('play after the help', lambda: browser.state().get('paused') is False, 5)


def kills(record):
    return sum(int(record.get(k) or 0) for k in KILL_COUNTERS)


def audio_state(browser):
    return browser.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"')


def part_play(args, figures):
    server = serve(os.path.join(args.folder, 'test'))
    url = 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1]
    browser = Browser(args.chromium, args.width, args.height)
    try:
        figures['welcome_seconds'] = round(open_welcome(browser, url), 2)
        time.sleep(1.0)  # the menu's page tweens settle
        share, colours = drawn_share(browser.screenshot())
        if share < 0.05 or colours < 8:
            raise Failure('the Welcome screen is not drawn in the canvas (%.1f %% lit, %d colours)' % (share * 100, colours))
        s = browser.state()
        if s['width'] != args.width or s['height'] != args.height:
            raise Failure('the canvas is %dx%d, not the whole %dx%d viewport' % (s['width'], s['height'], args.width, args.height))

        figures['audio_before_tap'] = audio_state(browser)
        start_game(browser)
        # The taps were gestures: the sound runs, and the page asked for the full screen.
        figures['audio'] = audio_state(browser)
        figures['fullscreen'] = browser.evaluate('!!document.fullscreenElement')
        if figures['audio'] != 'running':
            raise Failure('the sound did not start with the first tap (audio context %s)' % figures['audio'])
        before = browser.state()

        # Both sticks held for ten seconds: the ship circles slowly while the aim sweeps round
        # twice a second, so the shots reach every side, wherever the enemies come from.
        left, right = browser.page(LEFT_STICK), browser.page(RIGHT_STICK)
        browser.touch('touchStart', [(0, left), (1, right)])
        frames_start, t0 = browser.state()['frames'], time.time()
        while time.time() - t0 < 10:
            t = time.time() - t0
            move, aim = t * 0.9, t * 2 * math.pi * 0.5
            browser.touch('touchMove', [(0, (left[0] + 70 * math.cos(move), left[1] + 70 * math.sin(move))),
                                        (1, (right[0] + 70 * math.cos(aim), right[1] + 70 * math.sin(aim)))])
            time.sleep(0.05)
        during = browser.state()
        browser.touch('touchEnd', [])
        figures['play_fps'] = round((during['frames'] - frames_start) / (time.time() - t0), 1)
        figures['score'] = during.get('score')
        moved = abs(during['ship'][0] - before['ship'][0]) + abs(during['ship'][1] - before['ship'][1])
        figures['ship_moved_points'] = round(moved)
        if during.get('screen') != 'Playing':
            raise Failure('the game ended while the sticks were held')
        if moved < 50:
            raise Failure('the ship did not move with the left stick held (%.0f points)' % moved)
        if not during.get('score', 0) > 0:
            raise Failure('holding both sticks for ten seconds scored nothing')

        # The quiet arena's frame rate: nothing held for three seconds.
        f0, t0 = browser.state()['frames'], time.time()
        time.sleep(3)
        quiet = browser.state()
        figures['quiet_fps'] = round((quiet['frames'] - f0) / (time.time() - t0), 1)
        figures['quiet_frame_ms'] = round(quiet['frameMs'], 2)
        # A stalled loop, not a slow machine: the figures above are what the goals are read from.
        if figures['quiet_fps'] < 5:
            raise Failure('the page runs %.1f frames a second' % figures['quiet_fps'])

        check_requests(browser, url)
        figures['web_requests'] = 'checked'

        # The wake lock is held while the game runs.
        figures['wake_lock_in_play'] = wait_for('the wake lock', lambda: (lambda v: v if v and v != 'none' else None)(
            browser.evaluate('Module.ombriskWakeLock')), 3)

        # A second tab over this one hides it for real: no frames run, the sound stops at once
        # (the page's own doing), and the game is paused when the tab comes back.
        # (The focus emulation would keep the page visible under it.)
        browser.call('Emulation.setFocusEmulationEnabled', enabled=False)
        other = browser.call('Target.createTarget', url='about:blank', newWindow=False, background=False)['targetId']
        hidden = browser.evaluate('document.visibilityState')
        time.sleep(0.3)
        t_audio0 = browser.evaluate('Module.SDL2.audioContext.currentTime')
        time.sleep(1.5)
        t_audio1 = browser.evaluate('Module.SDL2.audioContext.currentTime')
        figures['hidden_audio'] = audio_state(browser)
        figures['hidden_audio_advanced_s'] = round(t_audio1 - t_audio0, 3)
        figures['hidden_wake_lock'] = browser.evaluate('Module.ombriskWakeLock')
        browser.call('Target.closeTarget', targetId=other)
        browser.call('Emulation.setFocusEmulationEnabled', enabled=True)
        wait_for('the tab in front again', lambda: browser.evaluate('document.visibilityState') == 'visible', 5)
        if hidden != 'hidden':
            raise Failure('a tab over the page left it %s' % hidden)
        if figures['hidden_audio'] != 'suspended' or t_audio1 - t_audio0 > 0.05:
            raise Failure('the sound went on in a hidden tab (%s, %.2f s played in 1.5 s)' %
                          (figures['hidden_audio'], t_audio1 - t_audio0))
        wait_for('the sound back with the tab', lambda: audio_state(browser) == 'running', 3)
        wait_for('the pause after the tab went to the background', lambda: browser.state().get('paused') is True, 5)
        time.sleep(0.5)
        if browser.state().get('paused') is not True:
            raise Failure('the game resumed by itself when the tab came back')
        browser.tap(browser.page(PAUSE_CONTINUE))
        wait_for('play after Continue', lambda: browser.state().get('paused') is False, 5)

        # The back button in a game pauses it and the page stays; back again plays on.
        history = browser.evaluate('history.length')
        browser.call('Page.navigateToHistoryEntry', entryId=history_entry(browser, -1))
        wait_for('the pause by the back button', lambda: browser.state().get('paused') is True, 5)
        figures['back_pauses'] = browser.evaluate('location.pathname').endswith('ombrisk.html')
        figures['wake_lock_paused'] = browser.evaluate('Module.ombriskWakeLock')
        if figures['wake_lock_paused'] == 'held':
            raise Failure('the wake lock is held while the game is paused')
        time.sleep(0.5)
        browser.call('Page.navigateToHistoryEntry', entryId=history_entry(browser, -1))
        wait_for('play after back again', lambda: browser.state().get('paused') is False, 5)
        if browser.screen() != 'Playing':
            raise Failure('the back button left the game (screen %s)' % browser.screen())

        # The pause control in the upper edge, by touch.
        control = wait_for('the pause control', lambda: browser.evaluate(
            '(function(){var r=document.getElementById("pause").getBoundingClientRect();'
            'return r.width>0?[r.left+r.width/2,r.top+r.height/2,r.width]:null})()'), 3)
        if args.shots:
            browser.screenshot(os.path.join(args.shots, 'web-pause-control.png'))
        browser.tap((control[0], control[1]))
        wait_for('the pause by the pause control', lambda: browser.state().get('paused') is True, 3)
        figures['pause_control_px'] = round(control[2])
        time.sleep(0.4)
        if args.shots:
            browser.screenshot(os.path.join(args.shots, 'web-pause-touch.png'))
        browser.tap(browser.page(PAUSE_CONTINUE))
        wait_for('play after Continue', lambda: browser.state().get('paused') is False, 5)

        # The same arena crowded with a thousand enemies.
        browser.evaluate('Module._ombrisk_crowd(Math.max(0, 1000 - Module.ombriskState().enemies))')
        time.sleep(0.5)
        f0, t0 = browser.state()['frames'], time.time()
        time.sleep(2)
        crowded = browser.state()
        figures['crowd_enemies'] = crowded.get('enemies')
        figures['crowd_fps'] = round((crowded['frames'] - f0) / (time.time() - t0), 1)
        figures['crowd_frame_ms'] = round(crowded['frameMs'], 2)

        # Pausing and quitting saves the record, which a reload must bring back.
        if browser.screen() == 'Playing':
            kept = kills(browser.state()['record'])
            persisted = browser.evaluate('Module.ombriskPersisted || 0')
            # The A key pauses as the back key does (Escape would first leave the full screen).
            if not browser.state().get('paused'):
                browser.key('a', 'KeyA', 65)
            wait_for('the pause dialog', lambda: browser.state().get('paused') is True, 5)
            time.sleep(0.5)
            browser.tap(browser.page(PAUSE_QUIT))
            wait_for('the Welcome screen after quitting', lambda: browser.screen() == 'Welcome', 10)
        else:
            kept = kills(browser.state()['record'])
            persisted = browser.evaluate('Module.ombriskPersisted || 0')
            wait_for('the Welcome screen after the game', lambda: browser.screen() == 'Welcome', 30)
        wait_for('the record copied to IndexedDB',
                 lambda: (browser.evaluate('Module.ombriskPersisted || 0') or 0) > persisted, 10)
        record = browser.state()['record']
        # The game's end took the back button's history entry off.
        figures['history_after_game'] = browser.evaluate('history.length') - history
        browser.call('Page.reload')
        time.sleep(0.3)
        wait_for('the Welcome screen after a reload', lambda: browser.screen() == 'Welcome', 30)
        again = browser.state()['record']
        if again.get('playerUID') != record.get('playerUID') or not again.get('playerUID'):
            raise Failure('the player id did not survive a reload')
        if kills(again) < kept or kept == 0:
            raise Failure('the kill counters did not survive a reload (%d before, %d after)' % (kept, kills(again)))
        figures['kills_kept'] = kills(again)
        figures['os'] = again.get('os')
    finally:
        browser.close()
        stop(server)

    # The page players get has no test hook.
    server = serve(args.folder)
    browser = Browser(args.chromium, args.width, args.height)
    try:
        open_welcome(browser, 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1])
        hooks = browser.evaluate('["_ombrisk_crowd","_ombrisk_http_probe","_ombrisk_http_results"]'
                                 '.filter(function(n){return typeof Module[n] !== "undefined"})')
        if hooks:
            raise Failure('the page players get has the test hooks %s' % hooks)
        figures['product_hooks'] = 'none'
    finally:
        browser.close()
        stop(server)


def history_entry(browser, offset):
    entries = browser.call('Page.getNavigationHistory')
    return entries['entries'][entries['currentIndex'] + offset]['id']


def check_requests(browser, url):
    """The game's web requests through the browser: the form as sent, and the client's rules."""
    origin = url.rsplit('/', 1)[0]
    probes = {}
    for name, path, timeout in (('echo', '/echo', 5000), ('big', '/big', 5000), ('redirect', '/redirect', 5000),
                                ('slow', '/slow', 500), ('missing', '/missing', 5000)):
        probes[name] = str(browser.evaluate('Module.ccall("ombrisk_http_probe", "number", ["string", "number"], '
                                            '["%s%s", %d])' % (origin, path, timeout)))
    results = wait_for('the answers to the web requests', lambda: (lambda r: r if all(
        r.get(i) for i in probes.values()) else None)(
        json.loads(browser.evaluate('UTF8ToString(Module._ombrisk_http_results())'))), 10)
    got = {name: results[i] for name, i in probes.items()}
    expect = {
        'echo': lambda r: r['ok'] and r['status'] == 200 and r['body'] == 'a%20b=%C3%A9%26%3D&x=1',
        'big': lambda r: not r['ok'] and 'longer than 65536' in r['error'],
        'redirect': lambda r: not r['ok'] and 'redirect' in r['error'],
        'slow': lambda r: not r['ok'] and r['status'] == 0,
        'missing': lambda r: not r['ok'] and r['status'] == 404 and r['body'] == 'no such thing',
    }
    for name, check in expect.items():
        if not check(got[name]):
            raise Failure('the web request "%s" ended as %s' % (name, json.dumps(got[name])))


def part_dpr(args, figures):
    """The canvas at each device pixel ratio, with WebGL and without; without it the picture is
    drawn at the canvas's own size and must still fill the viewport, and taps must land."""
    server = serve(args.folder)
    url = 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1]
    w, h = 844, 390
    try:
        for webgl in (True, False):
            browser = Browser(args.chromium, w, h, webgl=webgl)
            try:
                for dpr in (1, 2, 3):
                    browser.emulate(w, h, dpr)
                    open_welcome(browser, url)
                    time.sleep(0.8)
                    s = browser.state()
                    want = (round(w * dpr), round(h * dpr)) if webgl else (w, h)
                    name = '%s_dpr%d' % ('webgl' if webgl else 'nowebgl', dpr)
                    # The right half and the lower half are drawn too, not only the upper left.
                    png = browser.screenshot()
                    lower_right, _ = drawn_share(png, (0.5, 0.5, 1, 1))
                    figures[name] = '%dx%d, %.0f %% of the lower right lit' % (s['width'], s['height'], lower_right * 100)
                    if (s['width'], s['height']) != want:
                        raise Failure('%s: the picture is %dx%d, not %dx%d' % (name, s['width'], s['height'], *want))
                    if lower_right < 0.3:
                        raise Failure('%s: the lower right quarter of the screen is dark (%.0f %% lit)' %
                                      (name, lower_right * 100))
                    if not webgl:
                        browser.tap(browser.page(LAUNCH))
                        wait_for('%s: the Playing screen after a tap on LAUNCH' % name,
                                 lambda: browser.screen() == 'Playing', 10)
                if not webgl and args.shots:
                    browser.screenshot(os.path.join(args.shots, 'web-nowebgl-dpr3.png'))
            finally:
                browser.close()
    finally:
        stop(server)


def sample_bar(browser, until, seconds):
    """The loading bar's share every 0.1 s until `until()`: the samples, as (seconds, share)."""
    samples, start = [], time.time()
    while time.time() - start < seconds:
        share = browser.evaluate('Module.ombriskLoadedShare ? Module.ombriskLoadedShare() : 0')
        samples.append((time.time() - start, share or 0))
        if until():
            return samples
        time.sleep(0.1)
    raise Failure('the Welcome screen: not within %g s (the bar at %.0f %%)' % (seconds, samples[-1][1] * 100))


def part_network(args, figures):
    """A phone's first visits over slow networks, a visit without the network, a new version."""
    site = tempfile.mkdtemp(prefix='ombrisk-site-')
    try:
        for name in os.listdir(args.folder):
            path = os.path.join(args.folder, name)
            if os.path.isfile(path) and (name.startswith('ombrisk') or name.startswith('icon-')):
                shutil.copy(path, site)
        for network, bits, rtt in NETWORKS:
            server = serve(site)
            port = server.server_address[1]
            url = 'http://127.0.0.1:%d/ombrisk.html' % port
            browser = Browser(args.chromium, 844, 390, dpr=2)
            try:
                browser.call('Network.enable')
                browser.call('Network.emulateNetworkConditions', offline=False, latency=rtt,
                             downloadThroughput=bits / 8, uploadThroughput=bits / 8)
                start = time.time()
                browser.call('Page.navigate', url=url)
                samples = sample_bar(browser, lambda: browser.screen() == 'Welcome', 60)
                welcome = time.time() - start
                # The longest the bar stood still before it was full, and that it only moved on.
                still, last_t, last_v = 0, 0, -1
                for t, v in samples:
                    if v >= 1:
                        break
                    if v > last_v:
                        last_t, last_v = t, v
                    still = max(still, t - last_t)
                shares = [v for _, v in samples]
                if any(b < a for a, b in zip(shares, shares[1:])) or max(shares) < 0.999:
                    raise Failure('%s: the loading bar went %s' % (network, [round(v, 2) for v in shares]))
                times = browser.evaluate('Module.ombriskTimes')
                figures['%s_welcome_s' % network] = round(welcome, 2)
                figures['%s_bar_still_s' % network] = round(still, 2)
                figures['%s_first_bytes' % network] = browser.evaluate(
                    '["ombrisk.js","ombrisk.wasm"].map(function(n){return ombriskBuild.files[n]})'
                    '.reduce(function(a,b){return a+b},0) + ombriskBuild.packs.menu.bytes')
                # A game asked for at once starts when its pictures are in, its music still on
                # the way; the music joins it when it comes.
                browser.tap(browser.page(LAUNCH))
                wait_for('%s: the game' % network, lambda: browser.screen() == 'Playing', 60)
                playing = time.time() - start
                music_in = browser.evaluate('Module.ombriskPacks.music.unpacked')
                figures['%s_playing_s' % network] = round(playing, 2)
                figures['%s_music_came_before_game' % network] = music_in
                if network == NETWORKS[-1][0] and music_in:
                    raise Failure('%s: the game waited for its music' % network)
                wait_for('%s: the music in the game' % network, lambda: browser.state().get('music'), 60)
                figures['%s_music_s' % network] = round(time.time() - start, 2)
                figures['%s_times_ms' % network] = times
                if network != NETWORKS[0][0]:
                    continue
                # The next visit with the server gone: all from the service worker's cache.
                wait_for('the offline copy', lambda: browser.evaluate(
                    'navigator.serviceWorker.getRegistration().then(function(r){return !!(r && r.active)})'), 30)
                browser.call('Network.emulateNetworkConditions', offline=False, latency=0,
                             downloadThroughput=-1, uploadThroughput=-1)
                stop(server)
                server = None
                figures['offline_welcome_s'] = round(open_welcome(browser, url), 2)
                start_game(browser)
                figures['offline_game'] = browser.screen()
                # A new version on the server: the page, started from the old one's cache, is
                # replaced by the new one, and the old cache is gone.
                old = browser.evaluate('Module.ombriskVersion')
                with open(os.path.join(site, 'ombrisk.js'), 'a') as f:
                    f.write('\n// another version\n')
                subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), '..', '..', 'web',
                                                             'finish.py'), site], check=True, stdout=subprocess.DEVNULL)
                server = serve(site, port)
                browser.call('Page.navigate', url=url)
                wait_for('the old version running', lambda: browser.screen() == 'Welcome', 20)
                # The page asks for a newer worker once its packs are in; so does the browser on
                # its own schedule, which a test cannot wait for.
                browser.evaluate('navigator.serviceWorker.getRegistration().then(function(r){'
                                 'return r.update().then(function(){return "asked"})})')
                try:
                    new = wait_for('the new version', lambda: (lambda v: v if v and v != old else None)(
                        browser.evaluate('typeof Module !== "undefined" && Module.calledRun && Module.ombriskVersion')), 40)
                except Failure:
                    print('web test: the service worker: %s' % browser.evaluate(
                        'navigator.serviceWorker.getRegistration().then(function(r){return JSON.stringify(r && '
                        '{active: r.active && r.active.state, waiting: r.waiting && r.waiting.state, '
                        'installing: r.installing && r.installing.state})})'), file=sys.stderr)
                    raise
                wait_for('the Welcome screen of the new version', lambda: browser.screen() == 'Welcome', 20)
                caches = wait_for('the old cache gone', lambda: (lambda c: c if c == ['ombrisk-' + new] else None)(
                    browser.evaluate('caches.keys()')), 10)
                figures['update'] = '%s -> %s, caches %s' % (old, new, caches)
            finally:
                browser.close()
                if server:
                    stop(server)
    finally:
        shutil.rmtree(site, ignore_errors=True)


def part_portrait(args, figures):
    """A phone turned upright in a game: the hint over it all, the game paused behind."""
    server = serve(os.path.join(args.folder, 'test'))
    browser = Browser(args.chromium, 844, 390, dpr=3)
    try:
        open_welcome(browser, 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1])
        start_game(browser)
        browser.emulate(390, 844, 3, landscape=False)
        wait_for('the game paused behind the hint', lambda: browser.state().get('paused') is True, 3)
        cover = browser.evaluate('(function(){var r=document.getElementById("turn").getBoundingClientRect();'
                                 'return [r.width, r.height, getComputedStyle(document.getElementById("turn")).display]})()')
        time.sleep(0.5)
        if args.shots:
            browser.screenshot(os.path.join(args.shots, 'web-portrait.png'))
        figures['portrait_hint'] = '%dx%d %s' % tuple(cover)
        if cover[2] == 'none' or cover[0] < 390 or cover[1] < 844:
            raise Failure('the portrait hint does not cover the screen: %s' % cover)
        browser.emulate(844, 390, 3)
        wait_for('the hint gone in landscape', lambda: browser.evaluate(
            'getComputedStyle(document.getElementById("turn")).display') == 'none', 3)
        if browser.state().get('paused') is not True:
            raise Failure('the game played on by itself when the phone turned back')
        browser.tap(browser.page(PAUSE_CONTINUE))
        wait_for('play after Continue', lambda: browser.state().get('paused') is False, 5)
        figures['portrait'] = 'paused behind the hint, plays on after'
    finally:
        browser.close()
        stop(server)


PARTS = {'play': part_play, 'dpr': part_dpr, 'network': part_network, 'portrait': part_portrait,
         'crowd': lambda args, figures: crowd_part.part_crowd(sys.modules[__name__], args, figures),
         'recording': lambda args, figures: recording_part.part_recording(sys.modules[__name__], args, figures),
         'goldens': lambda args, figures: recording_part.part_goldens(sys.modules[__name__], args, figures),
         'floating': lambda args, figures: floating_part.part_floating(sys.modules[__name__], args, figures)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--chromium', default=shutil.which('chromium') or 'chromium')
    parser.add_argument('--shots', default='', help='a folder for the screenshots of pause, portrait and crowd')
    parser.add_argument('--parts', default=','.join(PARTS), help='which parts, by name')
    parser.add_argument('--width', type=int, default=1280)
    parser.add_argument('--height', type=int, default=720)
    args = parser.parse_args()
    # The late crowd's recording is made natively while the other parts run.
    if 'crowd' in args.parts.split(','):
        crowd_part.start()
    for name in args.parts.split(','):
        figures = {}
        started = time.time()
        try:
            PARTS[name](args, figures)
        except NoBrowser as reason:
            print('web test: %s' % reason, file=sys.stderr)
            return 3
        except Failure as failure:
            print('web test: %s: FAILED: %s' % (name, failure), file=sys.stderr)
            print('web test: %s: figures so far: %s' % (name, json.dumps(figures)), file=sys.stderr)
            return 1
        figures['seconds'] = round(time.time() - started, 1)
        print('web test: %s: %s' % (name, json.dumps(figures)))
        sys.stdout.flush()
    return 0


if __name__ == '__main__':
    sys.exit(main())
