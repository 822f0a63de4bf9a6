#!/usr/bin/python3
"""Plays the web build in headless Chromium, by touch, over the DevTools protocol.

Serves build-web/ on 127.0.0.1, opens the page in a phone-sized view with touch emulation, and
checks: the Welcome screen appears (in the canvas's pixels), a tap on LAUNCH and one on the
help's OK start a game and the sound, ten seconds with both sticks held move the ship and score,
the game's web requests keep their rules, a tab in the background pauses, the record survives a
reload, and the frame rate. Prints the figures it measured; exits 1 on a failed check, 3 when
Chromium cannot start here.
"""

import argparse
import base64
import functools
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

import websocket
from PIL import Image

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


class Failure(Exception):
    pass


class NoBrowser(Exception):
    """Chromium cannot run on this machine: none of the game's faults."""


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a request the page gave up on (the time-out check) breaks its pipe


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream', '.html': 'text/html'}

    def log_message(self, *args):
        pass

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


class Browser:
    def __init__(self, chromium, profile, width, height):
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + profile, '--remote-debugging-port=0',
                 # WebGL through SwiftShader, the CPU's stand-in for a graphics card.
                 '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--autoplay-policy=document-user-activation-required',
                 '--window-size=%d,%d' % (width, height), 'about:blank']
        if os.getuid() == 0:
            flags.insert(0, '--no-sandbox')
        self.log = open(os.path.join(profile, 'chromium.log'), 'w')
        self.process = subprocess.Popen([chromium] + flags, stdout=self.log, stderr=self.log)
        port_file = os.path.join(profile, 'DevToolsActivePort')
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.process.poll() is not None or time.time() > deadline:
                self.log.flush()
                raise NoBrowser('Chromium did not start: ' + open(self.log.name).read()[-400:])
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        import urllib.request
        pages = []
        while not pages:
            targets = json.load(urllib.request.urlopen('http://127.0.0.1:%s/json' % port))
            pages = [t for t in targets if t.get('type') == 'page']
            time.sleep(0.1)
        self.ws = websocket.create_connection(pages[0]['webSocketDebuggerUrl'], timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.console = []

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

    def screenshot(self):
        data = self.call('Page.captureScreenshot', format='png')['data']
        return base64.b64decode(data)

    def touch(self, kind, points):
        self.call('Input.dispatchTouchEvent', type=kind,
                  touchPoints=[{'x': x, 'y': y, 'id': i} for i, (x, y) in points])

    def key(self, key, code, key_code):
        for kind in ('rawKeyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code)

    def close(self):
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


def to_page(point, width, height):
    """Stage points to page pixels, through the letterboxed viewport the game fits itself in."""
    f = min(width / STAGE_W, height / STAGE_H)
    x0, y0 = (width - STAGE_W * f) / 2, (height - STAGE_H * f) / 2
    return (x0 + point[0] * f, y0 + point[1] * f)


def tap(browser, point):
    browser.touch('touchStart', [(0, point)])
    time.sleep(0.08)
    browser.touch('touchEnd', [])


def set_hidden(browser, hidden):
    """What the page sees when its tab goes to the background and comes back."""
    browser.evaluate(
        "Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
        "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '%s'});"
        "document.dispatchEvent(new Event('visibilitychange')); 1" %
        ('true' if hidden else 'false', 'hidden' if hidden else 'visible'))


def wait_for(what, condition, seconds, step=0.05):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    raise Failure('%s: not within %g s' % (what, seconds))


def drawn_share(png):
    """The share of the picture's pixels that are not the bars' black."""
    image = Image.open(io.BytesIO(png)).convert('RGB').resize((160, 90))
    pixels = list(image.getdata())
    return sum(1 for p in pixels if max(p) > 24) / len(pixels), len(set(pixels))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--chromium', default=shutil.which('chromium') or 'chromium')
    parser.add_argument('--screenshot', default='')
    parser.add_argument('--width', type=int, default=1280)
    parser.add_argument('--height', type=int, default=720)
    args = parser.parse_args()

    server = Server(('127.0.0.1', 0), functools.partial(Handler, directory=args.folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1]
    profile = tempfile.mkdtemp(prefix='ombrisk-chromium-')
    browser = None
    width, height = args.width, args.height
    page = functools.partial(to_page, width=width, height=height)
    figures = {}
    try:
        browser = Browser(args.chromium, profile, width, height)
        browser.call('Runtime.enable')
        browser.call('Page.enable')
        browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                     mobile=True, screenOrientation={'type': 'landscapePrimary', 'angle': 90})
        browser.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        # A headless page never has the keyboard's focus otherwise.
        browser.call('Emulation.setFocusEmulationEnabled', enabled=True)

        # Page load to an interactive Welcome screen.
        start = time.time()
        browser.call('Page.navigate', url=url)
        wait_for('the Welcome screen', lambda: (browser.state() or {}).get("screen") == "Welcome", 20)
        frames0 = browser.state()['frames']
        wait_for('frames after the Welcome screen', lambda: browser.state()['frames'] > frames0 + 2, 10)
        figures['welcome_seconds'] = round(time.time() - start, 2)
        time.sleep(1.0)  # the menu's page tweens settle
        share, colours = drawn_share(browser.screenshot())
        if share < 0.05 or colours < 8:
            raise Failure('the Welcome screen is not drawn in the canvas (%.1f %% lit, %d colours)' % (share * 100, colours))
        figures['welcome_lit_percent'] = round(share * 100, 1)
        s = browser.state()
        if s['width'] != width or s['height'] != height:
            raise Failure('the canvas is %dx%d, not the whole %dx%d viewport' % (s['width'], s['height'], width, height))

        # A tap on LAUNCH, then one on the help's OK, start the game.
        figures['audio_before_tap'] = browser.evaluate(
            'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"')
        tap(browser, page(LAUNCH))
        wait_for('the Playing screen', lambda: browser.state().get('screen') == 'Playing', 10)
        time.sleep(0.6)
        if browser.state().get('paused'):
            tap(browser, page(HELP_OK))
        wait_for('play after the help', lambda: browser.state().get('paused') is False, 5)
        # The taps were gestures: the sound runs, and the page asked for the full screen.
        audio = browser.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"')
        figures['audio'] = audio
        figures['fullscreen'] = browser.evaluate('!!document.fullscreenElement')
        if audio != 'running':
            raise Failure('the sound did not start with the first tap (audio context %s)' % audio)
        before = browser.state()

        # Both sticks held for ten seconds: up-right on the left, and aiming right on the right.
        left, right = page(LEFT_STICK), page(RIGHT_STICK)
        browser.touch('touchStart', [(0, left), (1, right)])
        steps, frames_start, t0 = 0, browser.state()['frames'], time.time()
        shot_taken = False
        while time.time() - t0 < 10:
            # The ship circles slowly while the aim sweeps round twice a second: the shots
            # reach every side, wherever the enemies come from.
            t = time.time() - t0
            move, aim = t * 0.9, t * 2 * math.pi * 0.5
            browser.touch('touchMove', [(0, (left[0] + 70 * math.cos(move), left[1] + 70 * math.sin(move))),
                                        (1, (right[0] + 70 * math.cos(aim), right[1] + 70 * math.sin(aim)))])
            steps += 1
            if args.screenshot and not shot_taken and time.time() - t0 > 6:
                with open(args.screenshot, 'wb') as out:
                    out.write(browser.screenshot())
                shot_taken = True
            time.sleep(0.05)
        during = browser.state()
        seconds = time.time() - t0
        browser.touch('touchEnd', [])
        figures['play_fps'] = round((during['frames'] - frames_start) / seconds, 1)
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
        figures['quiet_enemies'] = quiet.get('enemies')
        # A stalled loop, not a slow machine: the figures above are what the goals are read from.
        if figures['quiet_fps'] < 5:
            raise Failure('the page runs %.1f frames a second' % figures['quiet_fps'])

        # The game's web requests through the browser: the form as sent, and the client's rules.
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
        figures['web_requests'] = 'checked'

        # The tab in the background pauses the game; back in front it stays paused until the
        # player continues.
        set_hidden(browser, True)
        time.sleep(0.3)
        set_hidden(browser, False)
        wait_for('the pause after the tab went to the background', lambda: browser.state().get('paused') is True, 5)
        time.sleep(0.5)
        if browser.state().get('paused') is not True:
            raise Failure('the game resumed by itself when the tab came back')
        tap(browser, page(PAUSE_CONTINUE))
        wait_for('play after Continue', lambda: browser.state().get('paused') is False, 5)

        # The same arena crowded with a thousand enemies.
        crowd = browser.evaluate('Module._ombrisk_crowd(Math.max(0, 1000 - Module.ombriskState().enemies))')
        time.sleep(0.5)
        f0, t0 = browser.state()['frames'], time.time()
        time.sleep(3)
        crowded = browser.state()
        figures['crowd_added'] = crowd
        figures['crowd_enemies'] = crowded.get('enemies')
        figures['crowd_screen'] = crowded.get('screen')
        figures['crowd_fps'] = round((crowded['frames'] - f0) / (time.time() - t0), 1)
        figures['crowd_frame_ms'] = round(crowded['frameMs'], 2)

        # Pausing and quitting saves the record, which a reload must bring back.
        kills = sum(int(browser.state()['record'].get(k) or 0) for k in
                    ('statys', 'followys', 'linearys', 'rapidys', 'splittys', 'bouncys', 'smartys'))
        persisted = browser.evaluate('Module.ombriskPersisted || 0')
        # The A key pauses as the back key does (Escape would first leave the full screen).
        browser.key('a', 'KeyA', 65)
        wait_for('the pause dialog', lambda: browser.state().get('paused') is True, 5)
        time.sleep(0.5)
        tap(browser, page(PAUSE_QUIT))
        wait_for('the Welcome screen after quitting', lambda: browser.state().get('screen') == 'Welcome', 10)
        wait_for('the record copied to IndexedDB',
                 lambda: (browser.evaluate('Module.ombriskPersisted || 0') or 0) > persisted, 10)
        record = browser.state()['record']
        browser.call('Page.reload')
        time.sleep(0.3)
        wait_for('the Welcome screen after a reload', lambda: (browser.state() or {}).get('screen') == 'Welcome', 30)
        again = browser.state()['record']
        if again.get('playerUID') != record.get('playerUID') or not again.get('playerUID'):
            raise Failure('the player id did not survive a reload')
        kills_again = sum(int(again.get(k) or 0) for k in
                          ('statys', 'followys', 'linearys', 'rapidys', 'splittys', 'bouncys', 'smartys'))
        if kills_again < kills or kills == 0:
            raise Failure('the kill counters did not survive a reload (%d before, %d after)' % (kills, kills_again))
        figures['kills_kept'] = kills_again
        figures['os'] = again.get('os')
        print('web test: ' + json.dumps(figures))
        return 0
    except NoBrowser as reason:
        print('web test: %s' % reason, file=sys.stderr)
        return 3
    except Failure as failure:
        print('web test: FAILED: %s' % failure, file=sys.stderr)
        if browser:
            try:
                with open(os.path.join(args.folder, 'failure.png'), 'wb') as out:
                    out.write(browser.screenshot())
                print('web test: the page at the failure: %s' % os.path.join(args.folder, 'failure.png'), file=sys.stderr)
            except Exception:
                pass
            for line in browser.console[-30:]:
                print('  console: ' + line, file=sys.stderr)
        print('web test: figures so far: ' + json.dumps(figures), file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
