"""The late crowd in the browser, a part of browser_test.py.

crowd: the seed-24 bot game, recorded natively (its first 1,700 s, past its largest crowd; the
recording starts when the test does, beside the other parts), is replayed on the test page
(build-web/test/, ?replay=...&seek=...), which seeks to where the crowd first reached 4,000
enemies and, in a second page, to its largest crowd, and holds the world still there. On each
scene, at device pixel ratios 2 and 3, the world is drawn in turn as before (whole pictures at
the screen's density), at the stage's resolution alone, and as the page draws it, each a few
times over: frames a second (not held to 60), the painter's shaded pixels a frame and where
they go (floor, enemies, bursts, wall, the layer stretched over the screen). Screenshots of the largest crowd
drawn as before and as the page draws it go to --shots.
"""

import io
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
SEED, MODE, SECONDS = 24, 'Duzevivaz', 1700
RECORDING = 'crowd.ombrisk-replay'
# The world's drawing as before: (denserThan, layerPixels, crowdDepth, crowdCell, surroundBands,
# meshes), as the test hook ombrisk_draw_as takes it; and at the stage's resolution alone.
BEFORE = (0, 1, 0, 16, 0, 0)
STAGE_RESOLUTION = (1, 1, 0, 16, 0, 0)
ROUNDS, MEASURE_SECONDS = 2, 1.2
UNCAPPED = ('--disable-frame-rate-limit', '--disable-gpu-vsync')


def native_game():
    """A native build of the game: OMBRISK_NATIVE_GAME, the test build's (scripts/test.sh builds it
    first), or a Release build of its own in build-cross/game/, made when it is not there."""
    given = os.environ.get('OMBRISK_NATIVE_GAME')
    if given:
        return given
    for build in (os.environ.get('OMBRISK_TEST_BUILD', 'build-test'), os.path.join('build-cross', 'game')):
        path = os.path.join(ROOT, build, 'ombrisk')
        if os.path.exists(path):
            return path
    build = os.path.join(ROOT, 'build-cross', 'game')
    subprocess.run(['cmake', '-S', ROOT, '-B', build, '-DCMAKE_BUILD_TYPE=Release'], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', build, '-j2', '--target', 'ombrisk'], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, 'ombrisk')


class Recording:
    """The bot's game recorded natively, then replayed natively for where its crowd grew: started
    at once, in the background, and waited for by the part."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix='ombrisk-crowd-')
        self.file = self.report = self.error = None
        self.seconds = 0
        self.thread = threading.Thread(target=self._make, daemon=True)
        self.thread.start()

    def _make(self):
        started = time.time()
        try:
            game = native_game()
            env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy')
            storage = os.path.join(self.folder, 'bot')
            os.mkdir(storage)
            subprocess.run([game, '--headless', '--autoplay', MODE, '--seed', str(SEED), '--seconds', str(SECONDS),
                            '--storage', storage], check=True, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=600)
            kept = [f for f in os.listdir(os.path.join(storage, 'replays')) if f.endswith('.ombrisk-replay')]
            if len(kept) != 1:
                raise RuntimeError('the bot kept %d recordings' % len(kept))
            self.file = os.path.join(storage, 'replays', kept[0])
            report = os.path.join(self.folder, 'replay.json')
            subprocess.run([game, '--headless', '--replay', self.file, '--report', report], check=True, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            with open(report) as f:
                self.report = json.load(f)
        except Exception as error:  # told by the part, which fails on it
            self.error = '%s: %s' % (type(error).__name__, error)
        self.seconds = time.time() - started

    def wait(self):
        self.thread.join()
        return self

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


_recording = None


def start():
    """Starts the recording (browser_test.py calls this first when the part is to run)."""
    global _recording
    if _recording is None:
        _recording = Recording()
    return _recording


def parts_of(browser):
    text = browser.evaluate('Module._ombrisk_world_shaded ? UTF8ToString(Module._ombrisk_world_shaded()) : "{}"')
    return json.loads(text or '{}')


def draw_as(browser, way):
    return json.loads(browser.evaluate('UTF8ToString(Module._ombrisk_draw_as(%s, %s, %s, %s, %s, %s))' % way))


def scene(t, args, url, seek, dprs, label, figures, shots):
    """One page: the replay sought to `seek` and held there; every way at each ratio."""
    # Frames as fast as Chromium can draw them, not held to 60 a second: a way that drew in
    # half the time would show no more than 60 otherwise.
    browser = t.Browser(args.chromium, 844, 390, dpr=dprs[0], flags=UNCAPPED)
    try:
        browser.call('Page.navigate', url='%s?replay=%s&seek=%.3f' % (url, RECORDING, seek))
        t.wait_for('%s: the replay playing' % label, lambda: browser.screen() == 'Playing', 60)
        browser.evaluate('Module._ombrisk_hold_at(%.3f)' % seek)
        t.wait_for('%s: the replay at %.1f s' % (label, seek), lambda: parts_of(browser).get('seconds', 0) >= seek, 120, 0.1)
        shipped = draw_as(browser, BEFORE)
        ways = (('before', BEFORE), ('stage_resolution', STAGE_RESOLUTION),
                ('shipped', (shipped['denserThan'], shipped['layerPixels'], shipped['crowdDepth'], shipped['crowdCell'],
                             int(shipped['surroundBands']), int(shipped['meshes']))))
        figures['%s_seconds' % label] = round(parts_of(browser)['seconds'], 2)
        figures['shipped_drawing'] = shipped
        for dpr in dprs:
            if dpr != dprs[0]:
                browser.emulate(844, 390, dpr)
                browser.evaluate('window.dispatchEvent(new Event("resize")); 1')
                t.wait_for('%s: the canvas at DPR %d' % (label, dpr), lambda: browser.state()['width'] == 844 * dpr, 10)
            key = '%s_dpr%d' % (label, dpr)
            frames = {name: 0 for name, _ in ways}
            spent = {name: 0.0 for name, _ in ways}
            for _ in range(ROUNDS):
                for name, way in ways:
                    draw_as(browser, way)
                    time.sleep(0.3)
                    s0, t0 = browser.state(), time.time()
                    time.sleep(MEASURE_SECONDS)
                    s = browser.state()
                    frames[name] += s['frames'] - s0['frames']
                    spent[name] += time.time() - t0
                    figures['%s_%s_shaded_px' % (key, name)] = round(s['shadedPixels'])
                    figures['%s_%s_parts_mpx' % (key, name)] = {
                        k: round(v / 1e6, 3) for k, v in parts_of(browser).items() if k != 'seconds'}
                    figures['%s_%s_quads' % (key, name)] = s['quads']
                    if shots and _ == ROUNDS - 1 and name in ('before', 'shipped'):
                        browser.screenshot(os.path.join(shots, 'web-%s-dpr%d-%s.png' % (label, dpr, name)))
            figures['%s_enemies' % key] = browser.state()['enemies']
            before = figures['%s_before_shaded_px' % key]
            for name, _ in ways:
                figures['%s_%s_fps' % (key, name)] = round(frames[name] / spent[name], 1)
                if name != 'before':
                    figures['%s_%s_shaded_ratio' % (key, name)] = round(figures['%s_%s_shaded_px' % (key, name)] / before, 3)
                    figures['%s_%s_fps_ratio' % (key, name)] = round(
                        figures['%s_%s_fps' % (key, name)] / max(0.1, figures['%s_before_fps' % key]), 2)
            if browser.screen() != 'Playing':
                raise t.Failure('%s: the replay left the game (%s) while it was held' % (label, browser.screen()))
            if figures['%s_shipped_shaded_px' % key] >= before:
                raise t.Failure('%s: the page\'s drawing shades no fewer pixels than before (%d, %d)' %
                                (key, figures['%s_shipped_shaded_px' % key], before))
    finally:
        browser.close()


def contact_sheet(shots):
    """The largest crowd drawn as before (left) and as the page draws it (right), at DPR 2 and 3."""
    rows = []
    for dpr in (2, 3):
        pair = [os.path.join(shots, 'web-peak-dpr%d-%s.png' % (dpr, way)) for way in ('before', 'shipped')]
        if all(os.path.exists(p) for p in pair):
            rows.append([Image.open(p).convert('RGB').resize((844, 390)) for p in pair])
    if not rows:
        return
    sheet = Image.new('RGB', (844 * 2 + 8, 390 * len(rows) + 8 * (len(rows) - 1)), (40, 40, 40))
    for r, row in enumerate(rows):
        for c, image in enumerate(row):
            sheet.paste(image, (c * (844 + 8), r * (390 + 8)))
    sheet.save(os.path.join(shots, 'web-crowd-sheet.png'))


def part_crowd(t, args, figures):
    recording = start().wait()
    figures['native_recording_s'] = round(recording.seconds, 1)
    if recording.error:
        raise t.Failure('the native recording of the seed-%d game: %s' % (SEED, recording.error))
    crowd = recording.report.get('crowd') or {}
    reached = {r['enemies']: r['seconds'] for r in crowd.get('reached', [])}
    if not recording.report.get('match') or 4000 not in reached or not crowd.get('peak'):
        raise t.Failure('the native replay of the seed-%d game: %s' % (SEED, json.dumps(recording.report)[:400]))
    figures['recording'] = 'seed %d, %d s: 4,000 enemies at %.1f s, %d at most at %.1f s' % (
        SEED, SECONDS, reached[4000], crowd['peak'], crowd['peakSeconds'])
    site = tempfile.mkdtemp(prefix='ombrisk-crowd-site-')
    try:
        test_page = os.path.abspath(os.path.join(args.folder, 'test'))
        for name in os.listdir(test_page):
            if os.path.isfile(os.path.join(test_page, name)):
                os.symlink(os.path.join(test_page, name), os.path.join(site, name))
        shutil.copy(recording.file, os.path.join(site, RECORDING))
        server = t.serve(site)
        url = 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1]
        try:
            scene(t, args, url, reached[4000], (2, 3), 'crowd4000', figures, None)
            scene(t, args, url, crowd['peakSeconds'], (2, 3), 'peak', figures, args.shots)
        finally:
            t.stop(server)
        for label, enemies in (('crowd4000', 4000), ('peak', crowd['peak'])):
            got = figures['%s_dpr2_enemies' % label]
            if got < enemies * 0.9:
                raise t.Failure('the %s scene held %d enemies, not %d' % (label, got, enemies))
        if args.shots:
            contact_sheet(args.shots)
    finally:
        shutil.rmtree(site, ignore_errors=True)
        recording.remove()
