"""Floating sticks, a part of browser_test.py.

floating: with the option off, a thumb that lands far from the left ring moves nothing; with it
on (Module._ombrisk_set_floating(1), as the options page's box sets it), the same thumb brings
the left stick under it and, slid to the right, drives the ship to the right.
"""

import time

# Stage points in the left half, far above and right of the left ring (centre 150, 390; radius
# 100).
AWAY = (330, 190)


def drive(t, browser, seconds=1.5, slide=70):
    """A thumb lands at AWAY, slides `slide` page pixels right and holds; the ship's move in x."""
    start = browser.page(AWAY)
    before = browser.state()['ship'][0]
    browser.touch('touchStart', [(0, start)])
    browser.touch('touchMove', [(0, (start[0] + slide, start[1]))])
    t0 = time.time()
    while time.time() - t0 < seconds:
        browser.touch('touchMove', [(0, (start[0] + slide, start[1]))])
        time.sleep(0.05)
    browser.touch('touchEnd', [])
    return browser.state()['ship'][0] - before


def part_floating(t, args, figures):
    server = t.serve(args.folder)
    url = 'http://127.0.0.1:%d/ombrisk.html' % server.server_address[1]
    browser = t.Browser(args.chromium, args.width, args.height)
    try:
        t.open_welcome(browser, url)
        t.start_game(browser)
        figures['fixed_move'] = round(drive(t, browser), 1)
        if abs(figures['fixed_move']) > 1:
            raise t.Failure('a thumb far from the fixed ring moved the ship by %.1f' % figures['fixed_move'])
        browser.evaluate('Module._ombrisk_set_floating(1)')
        # The option takes effect at the next launch: quit by the back key's dialog, launch again.
        browser.evaluate('Module._ombrisk_back()')
        t.wait_for('the pause dialog', lambda: browser.state().get('paused') is True, 5)
        browser.evaluate('Module._ombrisk_quit()')
        t.wait_for('the Welcome screen', lambda: browser.screen() == 'Welcome', 10)
        time.sleep(0.6)
        t.start_game(browser)
        figures['floating_move'] = round(drive(t, browser), 1)
        if figures['floating_move'] < 100:
            raise t.Failure('a floating stick from a thumb away from the ring moved the ship by %.1f, '
                            'not to the right' % figures['floating_move'])
    finally:
        browser.close()
        t.stop(server)
