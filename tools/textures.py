#!/usr/bin/python3
"""Draws every texture of the game: ships, shots, enemies, pickups, traps, floors, page
backgrounds and the interface skins. Run with the output root (the repository's assets/).

Usage: textures.py ASSETS_DIR
"""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ombriskart import glyphs  # noqa: E402
from ombriskart.neon import (SCALE, Layer, darken, fade_edges, fill, hex_rgb, lighten, mix, neon,  # noqa: E402
                             over, poly, regular, rounded_rect, save, star, stroke, to_image, tube, blur)

# One palette for the whole game. The ship is white-hot; enemies wear their kill colours, lifted
# where the raw colour would sink into the dark floors.
KILL = {
    "staty": 0xFF1467, "followy": 0x00BD01, "lineary": 0xFF4B00, "rapidy": 0xF8B300,
    "splitty": 0x541985, "bouncy": 0xFF0000, "smarty": 0x17D3FF,
}
SHOW = {
    "staty": lighten(hex_rgb(KILL["staty"]), 0.12),
    "followy": mix(hex_rgb(KILL["followy"]), (0.35, 1.0, 0.35), 0.6),
    "lineary": lighten(hex_rgb(KILL["lineary"]), 0.1),
    "rapidy": lighten(hex_rgb(KILL["rapidy"]), 0.08),
    "splitty": (0.66, 0.38, 1.0),  # the purple of the burst, lifted to read on the dark floors
    "bouncy": (1.0, 0.22, 0.2),
    "smarty": lighten(hex_rgb(KILL["smarty"]), 0.05),
}
SHIP = (0.75, 0.95, 1.0)
CYAN = (0.3, 0.85, 1.0)
GOLD = (1.0, 0.78, 0.28)


def px(points):
    return points * SCALE


def sprite(w, h, draw, glows=((1.2, 1.5), (3.5, 0.9)), edge=1.0):
    """A neon picture of w x h points: `draw(body, lines)` paints the dim body and the bright strokes."""
    body, lines = Layer(w, h), Layer(w, h)
    draw(body.ctx, lines.ctx)
    arr = neon(lines.array(), body.array(), tuple((px(s), g) for s, g in glows))
    return to_image(fade_edges(arr, px(edge)))


def shape(body, lines, points, color, width=2.2, body_alpha=0.3, close=True):
    if close:
        poly(body, points)
        fill(body, darken(color, 0.35), body_alpha)
        body.new_path()
    poly(lines, points, close)
    tube(lines, color, width)


# -- ship ----------------------------------------------------------------------------------------

# Five tiers of colour; inside a tier every rank still adds a part, so each of the fourteen
# ranks looks bigger and richer than the one before.
TIER_ACCENT = [CYAN, CYAN, CYAN, (0.3, 1.0, 0.8), (0.3, 1.0, 0.8), (0.4, 0.65, 1.0), (0.4, 0.65, 1.0),
               (0.4, 0.65, 1.0), (0.72, 0.5, 1.0), (0.72, 0.5, 1.0), (0.72, 0.5, 1.0), GOLD, GOLD, GOLD]


def ship(level, w=52.0, h=83.0):
    """The player's ship seen from above, nose toward +x.

    Rank by rank: 0 a plain dart; 1 wing stripes; 2 canards; 3 twin engines; 4 tail fins;
    5 wing guns; 6 wingtip pods; 7 a rank chevron; 8 swept rear feathers; 9 three engines and a
    second chevron; 10 outer wing blades; 11 gold trim; 12 a third chevron and pod spikes;
    13 a halo around the cockpit. The wing span grows every rank and always leaves room for the glow.
    """
    cy = h / 2
    accent = TIER_ACCENT[level]
    trim = GOLD if level >= 11 else accent
    span = 14 + level * 1.55  # half-span of the main wing: 14 to 34 points of the 41.5 available
    tip_x = 14 - level * 0.45
    wing_color = SHIP if level < 11 else lighten(GOLD, 0.45)

    def draw(body, lines):
        # engines: more of them with rank, each a little hotter
        engines = 1 if level < 3 else 2 if level < 9 else 3
        offsets = {1: [0], 2: [-4.5, 4.5], 3: [-7, 0, 7]}[engines]
        r = 2.0 + min(level, 10) * 0.08
        for oy in offsets:
            body.arc(7.0, cy + oy, r + 2.0, 0, 2 * math.pi)
            fill(body, accent, 0.35 + level * 0.025)
            body.new_path()
            lines.arc(7.5, cy + oy, r, 0, 2 * math.pi)
            fill(lines, lighten(accent, 0.6), 1)
            lines.new_path()

        # swept rear feathers (rank 8+), longer each rank
        if level >= 8:
            k = level - 8
            for side in (-1, 1):
                reach = span - 6 + k * 0.8
                pts = [(22, cy + side * 7), (7, cy + side * reach), (5, cy + side * (reach - 3.5)), (15, cy + side * 8)]
                shape(body, lines, pts, accent, 1.5, 0.25)

        # main wings
        for side in (-1, 1):
            pts = [(36, cy + side * 4), (tip_x + 4, cy + side * span), (tip_x, cy + side * span),
                   (tip_x + 2, cy + side * (span - 4)), (16, cy + side * 5.5)]
            shape(body, lines, pts, wing_color, 2.0, 0.35)
            if level >= 1:  # wing stripe in the rank colour
                lines.move_to(30, cy + side * 6)
                lines.line_to(tip_x + 6, cy + side * (span - 3))
                tube(lines, trim, 1.2)

        # outer wing blades (rank 10+): a second, thinner leading edge ahead of the wing
        if level >= 10:
            for side in (-1, 1):
                pts = [(tip_x + 9, cy + side * (span - 2)), (tip_x + 23, cy + side * (span - 15)),
                       (tip_x + 20, cy + side * (span - 15)), (tip_x + 6, cy + side * (span - 3.5))]
                shape(body, lines, pts, trim, 1.5, 0.45)

        # wing guns (rank 5+)
        if level >= 5:
            for side in (-1, 1):
                y = cy + side * (9 + min(level - 5, 4) * 0.6)
                lines.move_to(27, y)
                lines.line_to(38 + min(level - 5, 4) * 0.5, y)
                tube(lines, lighten(accent, 0.3), 1.1)

        # wingtip pods (rank 6+), with spikes at rank 12+
        if level >= 6:
            for side in (-1, 1):
                y = cy + side * (span - 1)
                poly(lines, [(tip_x + 1, y - 1.3), (tip_x + 13, y - 1.3), (tip_x + 15.5, y), (tip_x + 13, y + 1.3),
                             (tip_x + 1, y + 1.3)])
                tube(lines, trim, 1.3)
                if level >= 12:
                    lines.move_to(tip_x + 15.5, y)
                    lines.line_to(tip_x + 20.5, y)
                    tube(lines, lighten(GOLD, 0.3), 0.9)

        # tail fins (rank 4+)
        if level >= 4:
            for side in (-1, 1):
                pts = [(15, cy + side * 4), (7, cy + side * 11), (5, cy + side * 9.5), (10, cy + side * 3.5)]
                shape(body, lines, pts, accent, 1.5, 0.3)

        # canards near the nose (rank 2+), reaching further with rank
        if level >= 2:
            for side in (-1, 1):
                reach = 8 + min(level - 2, 8) * 0.7
                pts = [(42, cy + side * 2.5), (33, cy + side * reach), (31, cy + side * reach), (34, cy + side * 3)]
                shape(body, lines, pts, accent, 1.5, 0.3)

        # fuselage
        hull = [(49, cy), (36, cy - 5.5), (12, cy - 4.5), (9.5, cy - 2.5), (9.5, cy + 2.5), (12, cy + 4.5), (36, cy + 5.5)]
        shape(body, lines, hull, SHIP, 2.2, 0.45)
        # cockpit
        poly(lines, [(42, cy), (34, cy - 2.2), (28, cy), (34, cy + 2.2)])
        tube(lines, accent, 1.3, core=0.5, white=0.3)

        # rank chevrons on the hull behind the cockpit: one at 7, two at 9, three at 12
        chevrons = 0 if level < 7 else 1 if level < 9 else 2 if level < 12 else 3
        for k in range(chevrons):
            x = 24 - k * 3.6
            lines.move_to(x - 2.2, cy - 3.0)
            lines.line_to(x, cy)
            lines.line_to(x - 2.2, cy + 3.0)
            tube(lines, trim, 0.9)

        # gold trim along the hull at the top ranks
        if level >= 11:
            poly(lines, hull)
            stroke(lines, lighten(GOLD, 0.5), 0.7)
            lines.new_path()
        # a halo at the very top rank: a thin gold ring around the cockpit
        if level == 13:
            lines.arc(35, cy, 8.0, 0, 2 * math.pi)
            tube(lines, GOLD, 0.8)

    glow = 0.85 + level * 0.03
    return sprite(w, h, draw, glows=((1.2, 1.4), (3.0 + level * 0.04, glow)), edge=1.5)


def ammo():
    def draw(body, lines):
        color = (0.55, 0.95, 1.0)
        poly(body, [(2, 6), (24, 3.2), (35, 6), (24, 8.8)])
        fill(body, color, 0.5)
        body.new_path()
        poly(lines, [(6, 6), (25, 4.6), (33.5, 6), (25, 7.4)])
        fill(lines, lighten(color, 0.5))
        lines.new_path()
        lines.move_to(9, 6)
        lines.line_to(32, 6)
        stroke(lines, (1, 1, 1), 1.4)
        lines.new_path()

    return sprite(37, 12, draw, glows=((1.0, 1.6), (2.4, 1.0)), edge=0.8)


# -- enemies -------------------------------------------------------------------------------------


def staty():
    c = SHOW["staty"]

    def draw(body, lines):
        o = regular(29.5, 29.5, 25, 8, math.pi / 8)
        shape(body, lines, o, c, 2.4, 0.35)
        d = regular(29.5, 29.5, 14, 4, 0)
        shape(body, lines, d, lighten(c, 0.15), 1.8, 0.3)
        for a in range(4):
            ang = math.pi / 4 + a * math.pi / 2
            lines.move_to(29.5 + 17 * math.cos(ang), 29.5 + 17 * math.sin(ang))
            lines.line_to(29.5 + 22 * math.cos(ang), 29.5 + 22 * math.sin(ang))
            tube(lines, c, 1.6)
        lines.arc(29.5, 29.5, 3.5, 0, 2 * math.pi)
        fill(lines, lighten(c, 0.6))
        lines.new_path()

    return sprite(59, 59, draw)


def followy():
    c = SHOW["followy"]

    def draw(body, lines):
        cy = 47
        outer = [(55, cy), (20, 5), (8, 8), (31, cy), (8, 86), (20, 89)]
        shape(body, lines, outer, c, 2.4, 0.35)
        inner = [(44, cy), (22, 21), (35, cy), (22, 73)]
        poly(lines, inner)
        tube(lines, lighten(c, 0.2), 1.4)
        lines.arc(44, cy, 3.2, 0, 2 * math.pi)
        fill(lines, lighten(c, 0.7))
        lines.new_path()

    return sprite(59, 94, draw)


def lineary():
    c = SHOW["lineary"]

    def draw(body, lines):
        cy = 35
        outer = [(4, 6), (33, 6), (51, cy), (33, 64), (4, 64), (16, cy)]
        shape(body, lines, outer, c, 2.4, 0.35)
        for y in (cy - 12, cy + 12):
            lines.move_to(17, y)
            lines.line_to(33, y)
            tube(lines, lighten(c, 0.15), 1.5)
        poly(lines, [(26, cy), (38, cy - 6), (42, cy), (38, cy + 6)])
        tube(lines, lighten(c, 0.3), 1.4)

    return sprite(55, 70, draw)


def rapidy():
    c = SHOW["rapidy"]

    def draw(body, lines):
        cy = 23
        dart = [(56, cy), (8, 4), (18, cy), (8, 42)]
        shape(body, lines, dart, c, 2.3, 0.38)
        lines.move_to(22, cy)
        lines.line_to(44, cy)
        tube(lines, lighten(c, 0.3), 1.4)
        for y, x0 in ((cy - 9, 3), (cy + 9, 3), (cy, 5)):
            lines.move_to(x0, y)
            lines.line_to(x0 + 6, y)
            tube(lines, c, 1.2)

    return sprite(59, 46, draw)


def splitty():
    c = SHOW["splitty"]

    def draw(body, lines):
        cx, cy = 23.5, 22.5
        ring = [(cx - 20, cy - 19), (cx + 20, cy - 19), (cx + 20, cy + 19), (cx - 20, cy + 19)]
        poly(lines, ring)
        tube(lines, darken(c, 0.1), 1.2, core=0.4, white=0.4)
        for sx in (-1, 1):
            for sy in (-1, 1):
                x, y = cx + sx * 8.5, cy + sy * 8
                sq = [(x - 6, y - 6), (x + 6, y - 6), (x + 6, y + 6), (x - 6, y + 6)]
                shape(body, lines, sq, c, 2.0, 0.45)

    return sprite(47, 45, draw)


def splitty_particle():
    c = SHOW["splitty"]

    def draw(body, lines):
        sq = [(5, 4.5), (18, 4.5), (18, 17.5), (5, 17.5)]
        shape(body, lines, sq, c, 2.0, 0.5)
        lines.arc(11.5, 11, 2.0, 0, 2 * math.pi)
        fill(lines, lighten(c, 0.7))
        lines.new_path()

    return sprite(23, 22, draw, glows=((1.0, 1.6), (2.5, 1.0)), edge=0.7)


def bouncy():
    c = SHOW["bouncy"]

    def draw(body, lines):
        cx = cy = 29.5
        body.arc(cx, cy, 22, 0, 2 * math.pi)
        fill(body, darken(c, 0.35), 0.35)
        body.new_path()
        lines.arc(cx, cy, 22, 0, 2 * math.pi)
        tube(lines, c, 2.4)
        for k in range(4):
            a = math.pi / 4 + k * math.pi / 2
            lines.move_to(cx + 7 * math.cos(a), cy + 7 * math.sin(a))
            lines.line_to(cx + 15 * math.cos(a), cy + 15 * math.sin(a))
            tube(lines, lighten(c, 0.2), 1.8)
            poly(lines, [(cx + 22 * math.cos(a + d), cy + 22 * math.sin(a + d)) for d in (-0.22, 0)]
                 + [(cx + 26.5 * math.cos(a), cy + 26.5 * math.sin(a)), (cx + 22 * math.cos(a + 0.22), cy + 22 * math.sin(a + 0.22))])
            tube(lines, c, 1.5)
        lines.arc(cx, cy, 4, 0, 2 * math.pi)
        fill(lines, lighten(c, 0.6))
        lines.new_path()

    return sprite(59, 59, draw)


def smarty():
    c = SHOW["smarty"]

    def draw(body, lines):
        cy = 47
        outer = [(55, cy), (42, 16), (24, 6), (12, 12), (25, 30), (19, cy), (25, 64), (12, 82), (24, 88), (42, 78)]
        shape(body, lines, outer, c, 2.4, 0.35)
        # the eye that watches the ship's shots
        poly(lines, [(48, cy), (38, cy - 8), (27, cy), (38, cy + 8)])
        tube(lines, lighten(c, 0.2), 1.6)
        lines.arc(39, cy, 3.2, 0, 2 * math.pi)
        fill(lines, (1, 1, 1))
        lines.new_path()
        for side in (-1, 1):
            lines.move_to(36, cy + side * 20)
            lines.line_to(46, cy + side * 12)
            tube(lines, c, 1.3)

    return sprite(59, 94, draw)


def trap():
    hot = (1.0, 0.85, 0.2)
    red = (1.0, 0.3, 0.15)

    def draw(body, lines):
        cx = cy = 29.5
        spikes = star(cx, cy, 27, 17, 10)
        shape(body, lines, spikes, hot, 2.0, 0.35)
        lines.arc(cx, cy, 11, 0, 2 * math.pi)
        tube(lines, red, 2.0)
        # a warning mark in the middle
        poly(lines, [(cx, cy - 6.5), (cx + 6, cy + 4.5), (cx - 6, cy + 4.5)])
        tube(lines, hot, 1.5)

    return sprite(59, 59, draw)


# -- pickups -------------------------------------------------------------------------------------


def item(color, icon):
    def draw(body, lines):
        frame = regular(12.5, 12.5, 11.2, 6, math.pi / 6)
        poly(body, frame)
        fill(body, darken(color, 0.6), 0.55)
        body.new_path()
        poly(lines, frame)
        tube(lines, color, 1.3, core=0.4, white=0.5)
        icon(lines, color)

    return sprite(25, 25, draw, glows=((0.8, 1.5), (2.0, 0.9)), edge=0.6)


def icon_boost(ctx, c):
    for dx in (-3.2, 2.2):
        poly(ctx, [(9 + dx, 8), (13.5 + dx, 12.5), (9 + dx, 17)], close=False)
        tube(ctx, c, 1.7, white=0.6)


def icon_weapon(ctx, c):
    for y in (9.5, 15.5):
        ctx.move_to(7.5, y)
        ctx.line_to(16, y)
        tube(ctx, c, 1.8, white=0.7)
        poly(ctx, [(16, y - 1.4), (18.5, y), (16, y + 1.4)])
        fill(ctx, lighten(c, 0.6))
        ctx.new_path()


def icon_fragments(ctx, c):
    for k in range(8):
        a = k * math.pi / 4
        ctx.move_to(12.5 + 2.5 * math.cos(a), 12.5 + 2.5 * math.sin(a))
        ctx.line_to(12.5 + 6.8 * math.cos(a), 12.5 + 6.8 * math.sin(a))
        tube(ctx, c, 1.3, white=0.7)


def icon_clock(ctx, c):
    ctx.arc(12.5, 12.5, 6.2, 0, 2 * math.pi)
    tube(ctx, c, 1.3, white=0.6)
    ctx.move_to(12.5, 8.5)
    ctx.line_to(12.5, 12.5)
    ctx.line_to(15.5, 14)
    tube(ctx, c, 1.2, white=0.8)


def icon_bomb(ctx, c):
    ctx.arc(11.8, 13.6, 5.3, 0, 2 * math.pi)
    fill(ctx, darken(c, 0.2), 0.8)
    tube(ctx, c, 1.3, white=0.6)
    ctx.move_to(15.2, 9.8)
    ctx.curve_to(16.2, 7.8, 17.5, 7.8, 18.2, 6.8)
    tube(ctx, (1.0, 0.85, 0.5), 1.0)
    ctx.arc(18.4, 6.6, 1.4, 0, 2 * math.pi)
    fill(ctx, (1.0, 1.0, 0.8))
    ctx.new_path()


def bomb_explosion(size=256):
    """A soft radial blast; drawn stretched from 100 up to 1000 points, so it has no hard edge."""
    n = px(size)
    y, x = np.mgrid[0:n, 0:n]
    r = np.hypot(x - (n - 1) / 2, y - (n - 1) / 2) / (n / 2)
    core = np.exp(-(r / 0.28) ** 2)
    body = np.exp(-(r / 0.55) ** 2.2)
    ring = 0.55 * np.exp(-((r - 0.74) / 0.09) ** 2)
    window = np.clip((1.0 - r) / 0.12, 0, 1)
    window = window * window * (3 - 2 * window)
    alpha = np.clip(0.95 * body + ring + 0.1 * core, 0, 1) * window
    # white core, then yellow, orange and a magenta rim
    t = np.clip(r / 0.85, 0, 1)
    stops = [(0.0, (1.0, 1.0, 0.95)), (0.25, (1.0, 0.9, 0.45)), (0.5, (1.0, 0.55, 0.18)), (0.75, (1.0, 0.3, 0.45)), (1.0, (0.8, 0.2, 0.9))]
    rgb = np.zeros((n, n, 3))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        m = (t >= t0) & (t <= t1)
        u = ((t - t0) / (t1 - t0))[m]
        for i in range(3):
            rgb[..., i][m] = c0[i] + (c1[i] - c0[i]) * u
    arr = np.concatenate([rgb * alpha[..., None], alpha[..., None]], axis=-1)
    return to_image(arr)


# -- floors and page backgrounds -----------------------------------------------------------------


def periodic_noise(n, sigma, seed):
    rng = np.random.RandomState(seed)
    a = blur(rng.rand(n, n, 1), sigma, wrap=True)[..., 0]
    a -= a.mean()
    return a / (np.abs(a).max() + 1e-9)


def grid_lines(n, period, width):
    """Brightness of soft lines every `period` pixels in both directions; seamless when n % period == 0."""
    i = np.arange(n)
    d = np.minimum(i % period, period - i % period)
    line = np.exp(-0.5 * (d / width) ** 2)
    return np.maximum.outer(line, line)


def floor(base, line, seed, size=256):
    """A dark arena floor: a major grid every 64 points, a faint minor one every 16, soft clouds."""
    n = px(size)
    major = grid_lines(n, px(64), 1.3)
    minor = grid_lines(n, px(16), 0.8)
    glow = blur(major[..., None], 6, wrap=True)[..., 0]
    i = np.arange(n)
    d = np.minimum(i % px(64), px(64) - i % px(64))
    cross = np.exp(-0.5 * (np.hypot.outer(d, d) / 4.0) ** 2)  # dots where the major lines cross
    clouds = periodic_noise(n, 40, seed)
    grain = periodic_noise(n, 0.8, seed + 1)
    base, line = np.array(base), np.array(line)
    rgb = base * (1 + 0.35 * clouds[..., None]) + line * (0.26 * major + 0.07 * minor + 0.14 * glow + 0.3 * cross)[..., None]
    rgb += 0.006 * grain[..., None]
    rgb = np.clip(rgb, 0, 1)
    return to_image(np.concatenate([rgb, np.ones((n, n, 1))], axis=-1))


def menu_tile(size=256):
    """The menus' background: a fine diamond lattice on dark slate, seamless."""
    n = px(size)
    y, x = np.mgrid[0:n, 0:n]
    period = px(32)
    u = (x + y) % period
    v = (x - y) % period
    du = np.minimum(u, period - u)
    dv = np.minimum(v, period - v)
    lattice = np.maximum(np.exp(-0.5 * (du / 1.0) ** 2), np.exp(-0.5 * (dv / 1.0) ** 2))
    clouds = periodic_noise(n, 48, 7)
    base = np.array((0.028, 0.034, 0.06))
    line = np.array((0.09, 0.13, 0.22))
    rgb = base * (1 + 0.4 * clouds[..., None]) + line * (0.35 * lattice)[..., None]
    rgb = np.clip(rgb, 0, 1)
    return to_image(np.concatenate([rgb, np.ones((n, n, 1))], axis=-1))


def page_gradient(top_left, bottom_right, glow, glow_at, seed, w=960, h=540):
    """A mode page's background (stored at its point size): a diagonal gradient, a soft glow and
    faint light beams; a whisper of dithering keeps the gradient free of bands."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    t = np.clip((x / w) * 0.6 + (y / h) * 0.4, 0, 1)
    t = t * t * (3 - 2 * t)
    rgb = np.array(top_left) * (1 - t[..., None]) + np.array(bottom_right) * t[..., None]
    gx, gy = glow_at
    g = np.exp(-(((x - gx) / 420) ** 2 + ((y - gy) / 300) ** 2))
    rgb += np.array(glow) * 0.35 * g[..., None]
    beams = 0.5 + 0.5 * np.cos((x * 0.8 - y) / 38.0)
    beams = beams ** 12 * np.exp(-(((x - gx) / 600) ** 2))
    rgb += np.array(glow) * 0.05 * beams[..., None]
    # a faint horizon grid across the lower part of the page
    horizon = h * 0.78
    below = np.clip((y - horizon) / (h - horizon), 0, 1)
    rows = np.exp(-0.5 * ((np.log1p(np.maximum(y - horizon, 0)) * 4.0) % 1.0 - 0.5) ** 2 / 0.004) * below
    rgb += np.array(glow) * 0.05 * rows[..., None]
    rng = np.random.RandomState(seed)
    rgb += (rng.rand(h, w, 1) - 0.5) / 255.0
    rgb = np.clip(rgb, 0, 1)
    return to_image(np.concatenate([rgb, np.ones((h, w, 1))], axis=-1))


# -- interface -----------------------------------------------------------------------------------


def skin(size, radius, fill_color, fill_alpha, border, border_width, glow_gain, inset=4.0):
    """A 9-slice skin: a rounded box whose middle is one flat colour."""

    def draw(body, lines):
        rounded_rect(body, inset, inset, size - 2 * inset, size - 2 * inset, radius)
        fill(body, fill_color, fill_alpha)
        body.new_path()
        rounded_rect(lines, inset, inset, size - 2 * inset, size - 2 * inset, radius)
        tube(lines, border, border_width, core=0.4, white=0.55)

    return sprite(size, size, draw, glows=((1.0, 1.2 * glow_gain), (2.4, 0.7 * glow_gain)), edge=0.5)


def pill(w, h, fill_color, fill_alpha, border, border_width, glow_gain):
    def draw(body, lines):
        inset = 2.5
        rounded_rect(body, inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2)
        fill(body, fill_color, fill_alpha)
        body.new_path()
        rounded_rect(lines, inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2)
        tube(lines, border, border_width, core=0.4, white=0.5)

    return sprite(w, h, draw, glows=((0.8, 1.0 * glow_gain), (1.6, 0.6 * glow_gain)), edge=0.4)


def check(on):
    def draw(body, lines):
        rounded_rect(body, 7, 7, 34, 34, 8)
        fill(body, (0.04, 0.1, 0.16), 0.9)
        body.new_path()
        rounded_rect(lines, 7, 7, 34, 34, 8)
        tube(lines, CYAN if on else (0.5, 0.62, 0.72), 2.2, core=0.4, white=0.5 if on else 0.2)
        if on:
            poly(lines, [(14, 24.5), (21, 31.5), (34.5, 15.5)], close=False)
            tube(lines, (0.5, 1.0, 0.6), 3.4)

    return sprite(48, 48, draw, glows=((1.2, 1.3), (3.0, 0.8)), edge=0.6)


def arrow(direction):
    def draw(body, lines):
        body.arc(34, 34, 28, 0, 2 * math.pi)
        fill(body, (0.03, 0.08, 0.14), 0.7)
        body.new_path()
        lines.arc(34, 34, 28, 0, 2 * math.pi)
        tube(lines, CYAN, 2.2, core=0.4, white=0.5)
        pts = [(28, 20), (42, 34), (28, 48)]
        if direction < 0:
            pts = [(68 - x, y) for x, y in pts]
        poly(lines, pts, close=False)
        tube(lines, lighten(CYAN, 0.3), 4.2)

    return sprite(68, 68, draw, glows=((1.2, 1.4), (3.5, 0.9)), edge=0.8)


def stick_base():
    def draw(body, lines):
        c = 100
        body.arc(c, c, 92, 0, 2 * math.pi)
        fill(body, (0.5, 0.7, 0.8), 0.35)
        body.new_path()
        lines.arc(c, c, 92, 0, 2 * math.pi)
        tube(lines, (0.85, 0.95, 1.0), 4.0, white=0.6)
        lines.arc(c, c, 58, 0, 2 * math.pi)
        tube(lines, (0.7, 0.9, 1.0), 2.0, white=0.4)
        for k in range(4):
            a = k * math.pi / 2
            tip = (c + 82 * math.cos(a), c + 82 * math.sin(a))
            l = (c + 70 * math.cos(a - 0.1), c + 70 * math.sin(a - 0.1))
            r = (c + 70 * math.cos(a + 0.1), c + 70 * math.sin(a + 0.1))
            poly(lines, [tip, l, r])
            fill(lines, (1, 1, 1))
            lines.new_path()

    return sprite(200, 200, draw, glows=((2.0, 1.2), (5.0, 0.8)), edge=1.0)


def stick_knob():
    def draw(body, lines):
        c = 45
        body.arc(c, c, 38, 0, 2 * math.pi)
        fill(body, (0.85, 0.95, 1.0), 0.8)
        body.new_path()
        lines.arc(c, c, 38, 0, 2 * math.pi)
        tube(lines, (1.0, 1.0, 1.0), 4.0, white=0.6)
        lines.arc(c, c, 22, 0, 2 * math.pi)
        tube(lines, CYAN, 2.5)

    return sprite(90, 90, draw, glows=((1.5, 1.2), (4.0, 0.8)), edge=0.8)


def hud_score():
    def draw(body, lines):
        pts = star(16, 16.8, 13, 5.6, 5)
        shape(body, lines, pts, GOLD, 2.0, 0.45)

    return sprite(32, 32, draw, glows=((0.9, 1.4), (2.2, 0.9)), edge=0.5)


def hud_lives():
    def draw(body, lines):
        cy = 16
        shape(body, lines, [(29, cy), (6, cy - 12), (11, cy), (6, cy + 12)], SHIP, 2.0, 0.45)
        lines.move_to(13, cy)
        lines.line_to(22, cy)
        tube(lines, CYAN, 1.4)

    return sprite(32, 32, draw, glows=((0.9, 1.4), (2.2, 0.9)), edge=0.5)


def hud_time():
    def draw(body, lines):
        body.arc(16, 16, 12, 0, 2 * math.pi)
        fill(body, darken(CYAN, 0.5), 0.5)
        body.new_path()
        lines.arc(16, 16, 12, 0, 2 * math.pi)
        tube(lines, CYAN, 2.0)
        lines.move_to(16, 8.5)
        lines.line_to(16, 16)
        lines.line_to(21.5, 19)
        tube(lines, (1, 1, 1), 1.8, white=0.9)

    return sprite(32, 32, draw, glows=((0.9, 1.4), (2.2, 0.9)), edge=0.5)


def wordmark(ctx, word, x, y, height, slant, color, width):
    letters, _ = glyphs.layout(word, height)
    for ox, lines in letters:
        glyphs.path(ctx, lines, x + ox * height, y, height, slant)
    tube(ctx, color, width)


def logo():
    w, h = 300, 170
    height = 33
    slant = 0.2
    _, word_w = glyphs.layout("OMBRISK", height)
    x0 = (w - word_w - slant * height) / 2
    y0 = 58

    def draw(body, lines):
        # a magenta echo behind the letters, then the white-cyan word
        letters, _ = glyphs.layout("OMBRISK", height)
        for ox, ls in letters:
            glyphs.path(body, ls, x0 + ox * height + 3, y0 + 3, height, slant)
        stroke(body, (1.0, 0.25, 0.7), 4.0, 0.9)
        body.new_path()
        wordmark(lines, "OMBRISK", x0, y0, height, slant, CYAN, 4.2)
        # a speed line with a small ship riding it under the word
        ly = y0 + height + 20
        lines.move_to(x0 + 6, ly)
        lines.line_to(x0 + word_w - 30, ly)
        tube(lines, (1.0, 0.3, 0.75), 2.0)
        sx = x0 + word_w - 22
        poly(lines, [(sx + 18, ly), (sx, ly - 7), (sx + 4, ly), (sx, ly + 7)])
        fill(lines, darken(SHIP, 0.4), 0.6)
        tube(lines, SHIP, 1.8)
        lines.move_to(x0 + 26, y0 - 16)
        lines.line_to(x0 + word_w * 0.55, y0 - 16)
        tube(lines, CYAN, 1.2)

    return sprite(w, h, draw, glows=((2.0, 1.5), (6.0, 1.0)), edge=2.0)


def under_logo():
    w, h = 320, 540

    def draw(body, lines):
        # a dark glass panel, its right edge a lit rail
        grad_top = (0.02, 0.05, 0.1)
        body.rectangle(0, 0, w - 10, h)
        fill(body, grad_top, 1.0)
        body.new_path()
        # a soft cradle of light where the logo sits
        for i in range(12):
            r = 160 - i * 10
            body.arc(150, 85, r, 0, 2 * math.pi)
            fill(body, (0.1, 0.35, 0.55), 0.025)
            body.new_path()
        lines.move_to(w - 10, 0)
        lines.line_to(w - 10, h)
        tube(lines, CYAN, 2.4)
        lines.move_to(w - 18, 190)
        lines.line_to(w - 18, h - 40)
        tube(lines, (1.0, 0.3, 0.75), 1.0, white=0.3)
        # chevrons down the panel, dimmer as they go
        for i in range(6):
            y = 250 + i * 42
            a = 0.8 - i * 0.12
            poly(lines, [(40, y), (w / 2 - 5, y + 18), (w - 50, y)], close=False)
            stroke(lines, (0.25, 0.6, 0.85), 1.4, a * 0.5)
            lines.new_path()

    return sprite(w, h, draw, glows=((1.5, 1.3), (5.0, 0.8)), edge=0.0)


def mode_icon(frame_color, inner):
    def draw(body, lines):
        rounded_rect(body, 8, 8, 112, 112, 24)
        fill(body, darken(frame_color, 0.8), 0.85)
        body.new_path()
        rounded_rect(lines, 8, 8, 112, 112, 24)
        tube(lines, frame_color, 3.2, core=0.4, white=0.5)
        inner(body, lines)

    return sprite(128, 128, draw, glows=((1.5, 1.4), (4.5, 0.9)), edge=1.0)


def classic_inner(body, lines):
    # the ship firing a fan of bolts at two enemies
    cy = 70
    shape(body, lines, [(48, cy), (22, cy - 18), (29, cy), (22, cy + 18)], SHIP, 2.4, 0.4)
    for dy in (-14, 0, 14):
        lines.move_to(56, cy + dy * 0.5)
        lines.line_to(70, cy + dy)
        tube(lines, (0.55, 0.95, 1.0), 2.4)
    shape(body, lines, regular(92, 42, 11, 8, math.pi / 8), SHOW["staty"], 2.2, 0.35)
    shape(body, lines, [(84, 92), (102, 80), (106, 84), (95, 92), (106, 100), (102, 104)], SHOW["followy"], 2.0, 0.35)


def minesweeper_inner(body, lines):
    # a bomb going off among enemies
    c = (64, 64)
    for r, a in ((40, 0.45), (28, 0.8)):
        lines.arc(c[0], c[1], r, 0, 2 * math.pi)
        stroke(lines, (1.0, 0.55, 0.2), 2.0, a)
        lines.new_path()
    body.arc(c[0], c[1], 14, 0, 2 * math.pi)
    fill(body, (1.0, 0.5, 0.2), 0.7)
    body.new_path()
    lines.arc(c[0], c[1], 13, 0, 2 * math.pi)
    tube(lines, (1.0, 0.75, 0.3), 2.6)
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        lines.move_to(c[0] + 17 * math.cos(a), c[1] + 17 * math.sin(a))
        lines.line_to(c[0] + 23 * math.cos(a), c[1] + 23 * math.sin(a))
        tube(lines, (1.0, 0.9, 0.6), 1.6)
    shape(body, lines, regular(28, 30, 8, 8, math.pi / 8), SHOW["staty"], 1.8, 0.35)
    shape(body, lines, [(104, 98), (88, 90), (92, 98), (88, 106)], SHOW["rapidy"], 1.8, 0.35)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    tex = os.path.join(root, "textures")
    objects = os.path.join(tex, "objects")
    ui = os.path.join(tex, "ui")

    def out(folder, name, img):
        save(img, os.path.join(folder, name + ".png"))

    for level in range(14):
        out(objects, "player-level%d" % level, ship(level))
    out(objects, "ammo", ammo())
    out(objects, "staty", staty())
    out(objects, "followy", followy())
    out(objects, "lineary", lineary())
    out(objects, "rapidy", rapidy())
    out(objects, "splitty", splitty())
    out(objects, "bouncy", bouncy())
    out(objects, "smarty", smarty())
    out(objects, "splitty-particle", splitty_particle())
    out(objects, "item-boost", item((0.55, 1.0, 0.3), icon_boost))
    out(objects, "item-weapon", item((0.4, 0.75, 1.0), icon_weapon))
    out(objects, "item-fragments", item(GOLD, icon_fragments))
    out(objects, "item-clock", item((0.5, 1.0, 0.9), icon_clock))
    out(objects, "item-bomb", item((1.0, 0.45, 0.25), icon_bomb))
    out(objects, "bomb-explosion", bomb_explosion())
    out(os.path.join(tex, "traps"), "trap", trap())

    tiles = os.path.join(tex, "tiles")
    out(tiles, "background-blue", floor((0.022, 0.04, 0.085), (0.12, 0.32, 0.62), 11))
    out(tiles, "background-pink", floor((0.07, 0.022, 0.065), (0.55, 0.13, 0.42), 23))
    out(tiles, "background", menu_tile())
    tiles2 = os.path.join(tex, "tiles2")
    # the mode pages are stored at their point size to keep the download small
    out(tiles2, "gradiant-classic@1x", page_gradient((0.015, 0.03, 0.09), (0.02, 0.17, 0.25), (0.2, 0.6, 1.0), (700, 220), 3))
    out(tiles2, "gradiant-minesweeper@1x", page_gradient((0.06, 0.015, 0.06), (0.26, 0.04, 0.18), (1.0, 0.3, 0.6), (700, 220), 5))

    out(ui, "icon-classic", mode_icon(CYAN, classic_inner))
    out(ui, "icon-minesweeper", mode_icon((1.0, 0.35, 0.7), minesweeper_inner))
    out(ui, "arrow-left", arrow(-1))
    out(ui, "arrow-right", arrow(1))
    out(ui, "logo", logo())
    out(ui, "under-logo", under_logo())
    out(ui, "score", hud_score())
    out(ui, "lives", hud_lives())
    out(ui, "time", hud_time())
    out(ui, "button-up", skin(96, 18, (0.04, 0.14, 0.22), 0.92, CYAN, 2.6, 1.0))
    out(ui, "button-down", skin(96, 18, (0.1, 0.34, 0.46), 0.95, lighten(CYAN, 0.5), 3.0, 1.5))
    out(ui, "button-black-up", skin(96, 18, (0.015, 0.018, 0.03), 0.94, (0.5, 0.56, 0.66), 2.2, 0.6))
    out(ui, "button-black-down", skin(96, 18, (0.11, 0.12, 0.16), 0.96, (0.92, 0.95, 1.0), 2.6, 1.0))
    out(ui, "check-off", check(False))
    out(ui, "check-on", check(True))
    out(ui, "panel", skin(96, 18, (0.025, 0.045, 0.09), 0.95, (0.45, 0.55, 1.0), 2.4, 0.9))
    out(ui, "stick-base", stick_base())
    out(ui, "stick-knob", stick_knob())
    out(ui, "progress-bg", pill(96, 24, (0.03, 0.06, 0.1), 0.9, (0.4, 0.55, 0.7), 1.6, 0.6))
    out(ui, "progress-fill", pill(96, 24, (0.35, 0.85, 1.0), 0.95, lighten(CYAN, 0.6), 1.6, 1.2))


if __name__ == "__main__":
    main()
