"""The recordings and the browser, two parts of browser_test.py.

recording: a game played by touch on the page players get (build-web/) is recorded into the page's
IndexedDB; Module.ombriskLastRecording() hands it over, and the native replay checker
(ombrisk-verify, built in build-cross/gcc/ when it is not there yet) replays it to the results
the browser recorded. The page's download control shows outside a game and downloads the same
bytes, and the recording is still there after a reload.

goldens: the replay checker built for the web (build-cross/wasm/ombrisk-verify-web.js, built
when it is not there) replays every golden game inside Chromium to the results the native
checker gives.
"""

import base64
import math
import os
import subprocess
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))


def native_checker():
    checker = os.path.join(ROOT, 'build-cross', 'gcc', 'ombrisk-verify')
    if not os.path.exists(checker):
        build = os.path.join(ROOT, 'build-cross', 'gcc')
        subprocess.run(['cmake', '-S', ROOT, '-B', build, '-DOMBRISK_VERIFY_ONLY=ON',
                        '-DCMAKE_BUILD_TYPE=Release'], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(['cmake', '--build', build, '-j2'], check=True, stdout=subprocess.DEVNULL)
    return checker


def last_recording(browser):
    return browser.evaluate('(function () { var r = Module.ombriskLastRecording && Module.ombriskLastRecording();'
                            ' if (!r) return null; var s = ""; for (var i = 0; i < r.bytes.length; i++)'
                            ' s += String.fromCharCode(r.bytes[i]); return {name: r.name, bytes: btoa(s)}; })()')


def part_recording(t, args, figures):
    server = t.serve(args.folder)
    url = 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1]
    browser = t.Browser(args.chromium, args.width, args.height)
    downloads = tempfile.mkdtemp(prefix='ombrisk-downloads-')
    try:
        t.open_welcome(browser, url)
        if last_recording(browser) is not None:
            raise t.Failure('a fresh page has a recording already')
        if browser.evaluate('!!document.getElementById("recording") &&'
                            ' getComputedStyle(document.getElementById("recording")).display !== "none"'):
            raise t.Failure('the download control shows before any game')

        # Six seconds of play with both sticks, then the pause dialog's quit.
        t.start_game(browser)
        left, right = browser.page(t.LEFT_STICK), browser.page(t.RIGHT_STICK)
        browser.touch('touchStart', [(0, left), (1, right)])
        t0 = time.time()
        while time.time() - t0 < 6:
            s = time.time() - t0
            browser.touch('touchMove', [(0, (left[0] + 70 * math.cos(s), left[1] + 70 * math.sin(s))),
                                        (1, (right[0] + 70 * math.cos(3 * s), right[1] + 70 * math.sin(3 * s)))])
            time.sleep(0.05)
        browser.touch('touchEnd', [])
        if not browser.state().get('paused'):
            browser.key('a', 'KeyA', 65)
        t.wait_for('the pause dialog', lambda: browser.state().get('paused') is True, 5)
        time.sleep(0.5)
        browser.tap(browser.page(t.PAUSE_QUIT))
        t.wait_for('the Welcome screen after quitting', lambda: browser.screen() == 'Welcome', 10)

        recording = t.wait_for('the game\'s recording', lambda: last_recording(browser), 10)
        data = base64.b64decode(recording['bytes'])
        figures['recording'] = recording['name']
        figures['recording_bytes'] = len(data)
        path = os.path.join(downloads, 'from-the-page.ombrisk-replay')
        with open(path, 'wb') as out:
            out.write(data)
        checked = subprocess.run([native_checker(), path], capture_output=True, text=True)
        figures['native_check'] = checked.stdout.strip()[-200:]
        if checked.returncode != 0 or '"same":true' not in checked.stdout:
            raise t.Failure('the native checker does not replay the browser\'s game alike (exit %d): %s'
                            % (checked.returncode, checked.stdout.strip() or checked.stderr.strip()))

        # The page offers it for download, outside a game.
        shown = t.wait_for('the download control', lambda: browser.evaluate(
            '(function () { var l = document.getElementById("recording");'
            ' return l && getComputedStyle(l).display !== "none" ? l.download : null; })()'), 3)
        if shown != recording['name']:
            raise t.Failure('the download control offers %s, not the last game %s' % (shown, recording['name']))
        if args.shots:
            browser.screenshot(os.path.join(args.shots, 'web-recording.png'))
        browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
        browser.evaluate('document.getElementById("recording").click()')
        downloaded = os.path.join(downloads, recording['name'])
        t.wait_for('the downloaded file', lambda: os.path.exists(downloaded) and os.path.getsize(downloaded) == len(data), 10)
        with open(downloaded, 'rb') as got:
            if got.read() != data:
                raise t.Failure('the download is not the recording the game kept')
        figures['download'] = 'the same %d bytes' % len(data)

        # Kept in IndexedDB: a reload finds it again.
        t.wait_for('the recording copied to IndexedDB', lambda: (browser.evaluate('Module.ombriskPersisted || 0') or 0) > 0, 10)
        browser.call('Page.reload')
        time.sleep(0.3)
        t.wait_for('the Welcome screen after a reload', lambda: browser.screen() == 'Welcome', 30)
        again = last_recording(browser)
        if not again or again['name'] != recording['name'] or base64.b64decode(again['bytes']) != data:
            raise t.Failure('the recording did not survive a reload')
        figures['kept_after_reload'] = True
    finally:
        browser.close()
        t.stop(server)
        for name in os.listdir(downloads):
            os.remove(os.path.join(downloads, name))
        os.rmdir(downloads)


def wasm_checker():
    """build-cross/wasm/ombrisk-verify-web.js, built (with zlib for the web) when it is not there."""
    build = os.path.join(ROOT, 'build-cross', 'wasm')
    checker = os.path.join(build, 'ombrisk-verify-web.js')
    if not os.path.exists(checker):
        env = dict(os.environ)
        env.setdefault('NODE_PATH', '/usr/share/nodejs')
        zlib = subprocess.run([os.path.join(ROOT, 'scripts', 'build-zlib.sh'), 'wasm'], check=True,
                              capture_output=True, text=True, env=env).stdout.strip()
        subprocess.run(['emcmake', 'cmake', '-S', ROOT, '-B', build, '-DOMBRISK_VERIFY_ONLY=ON',
                        '-DCMAKE_BUILD_TYPE=Release', '-DOMBRISK_ZLIB_PREFIX=' + zlib], check=True,
                       stdout=subprocess.DEVNULL, env=env)
        subprocess.run(['cmake', '--build', build, '-j2', '--target', 'ombrisk-verify-web'], check=True,
                       stdout=subprocess.DEVNULL, env=env)
    return checker


PAGE = '''<!doctype html><meta charset="utf-8"><title>ombrisk-verify</title>
<script src="ombrisk-verify-web.js"></script>
<script>
window.verified = null;
(async function () {
  var names = %s, lines = [];
  var checker = await OmbriskVerify({ print: function (t) { lines.push(t); }, printErr: function () {} });
  for (var i = 0; i < names.length; i++) {
    var bytes = new Uint8Array(await (await fetch(names[i])).arrayBuffer());
    checker.FS.writeFile('/' + names[i], bytes);
  }
  var start = performance.now();
  var code = checker.callMain(names.map(function (n) { return '/' + n; }));
  window.verified = { code: code, lines: lines, ms: performance.now() - start };
})().catch(function (e) { window.verified = { error: String(e) }; });
</script>'''


def replayed(line):
    return line.split('"replayed":', 1)[1].rsplit(',"seconds"', 1)[0] if '"replayed":' in line else line


def part_goldens(t, args, figures):
    """Every golden game replayed by the wasm checker inside Chromium, to the native results."""
    goldens = sorted(f for f in os.listdir(os.path.join(ROOT, 'tests', 'replays')) if f.endswith('.ombrisk-replay'))
    site = tempfile.mkdtemp(prefix='ombrisk-verify-page-')
    try:
        for name in goldens:
            with open(os.path.join(ROOT, 'tests', 'replays', name), 'rb') as src, open(os.path.join(site, name), 'wb') as out:
                out.write(src.read())
        with open(wasm_checker(), 'rb') as src, open(os.path.join(site, 'ombrisk-verify-web.js'), 'wb') as out:
            out.write(src.read())
        with open(os.path.join(site, 'verify.html'), 'w') as out:
            out.write(PAGE % repr(goldens).replace("'", '"'))
        native = subprocess.run([native_checker()] + [os.path.join(site, n) for n in goldens],
                                capture_output=True, text=True)
        server = t.serve(site)
        browser = t.Browser(args.chromium, 800, 600)
        try:
            browser.call('Page.navigate', url='http://127.0.0.1:%d/verify.html' % server.server_address[1])
            result = t.wait_for('the checker in the page', lambda: browser.evaluate('window.verified'), 60, 0.2)
        finally:
            browser.close()
            t.stop(server)
        if 'error' in result:
            raise t.Failure('the checker did not run in the page: %s' % result['error'])
        figures['goldens'] = len(goldens)
        figures['chromium_ms'] = round(result['ms'], 1)
        if result['code'] != 0 or native.returncode != 0:
            raise t.Failure('exit %s in Chromium, %d natively: %s' % (result['code'], native.returncode, result['lines']))
        for got, want, name in zip(result['lines'], native.stdout.splitlines(), goldens):
            if replayed(got) != replayed(want):
                raise t.Failure('%s replays to other results in Chromium:\n  %s\n  natively %s' % (name, replayed(got), replayed(want)))
        figures['same_as_native'] = True
    finally:
        for name in os.listdir(site):
            os.remove(os.path.join(site, name))
        os.rmdir(site)
