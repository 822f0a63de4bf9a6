"""The browser's recordings, a part of browser_test.py.

A game played by touch on the page players get (build-web/) is recorded into the page's
IndexedDB; Module.ombriskLastRecording() hands it over, and the native replay checker
(ombrisk-verify, built in build-cross/gcc/ when it is not there yet) replays it to the results
the browser recorded. The page's download control shows outside a game and downloads the same
bytes, and the recording is still there after a reload.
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
