"""A small stroke font for the game's titles: chamfered capitals drawn as neon tubes.

Each letter is a list of polylines in a box of width `w` and height 1 (y downward); a polyline whose
last point repeats its first is drawn closed.
"""

LETTERS = {
    "O": (1.0, [[(0.22, 0), (0.78, 0), (1, 0.22), (1, 0.78), (0.78, 1), (0.22, 1), (0, 0.78), (0, 0.22), (0.22, 0)]]),
    "M": (1.15, [[(0, 1), (0, 0), (0.575, 0.58), (1.15, 0), (1.15, 1)]]),
    "B": (0.95, [[(0, 0.5), (0, 0), (0.72, 0), (0.9, 0.13), (0.9, 0.36), (0.74, 0.5), (0, 0.5)],
                 [(0.74, 0.5), (0.95, 0.63), (0.95, 0.86), (0.78, 1), (0, 1), (0, 0.5)]]),
    "R": (0.95, [[(0, 1), (0, 0), (0.75, 0), (0.95, 0.15), (0.95, 0.38), (0.75, 0.53), (0, 0.53)],
                 [(0.48, 0.53), (0.95, 1)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "S": (0.95, [[(0.95, 0.12), (0.83, 0), (0.15, 0), (0, 0.14), (0, 0.37), (0.14, 0.5), (0.81, 0.5), (0.95, 0.63),
                  (0.95, 0.86), (0.8, 1), (0.12, 1), (0, 0.88)]]),
    "K": (0.95, [[(0, 0), (0, 1)], [(0.95, 0), (0.1, 0.56)], [(0.38, 0.38), (0.95, 1)]]),
    "Z": (0.95, [[(0, 0), (0.95, 0), (0, 1), (0.95, 1)]]),
    "A": (1.0, [[(0, 1), (0, 0.3), (0.3, 0), (0.7, 0), (1, 0.3), (1, 1)], [(0, 0.58), (1, 0.58)]]),
    "N": (0.95, [[(0, 1), (0, 0), (0.95, 1), (0.95, 0)]]),
    "D": (1.0, [[(0, 0), (0.7, 0), (1, 0.3), (1, 0.7), (0.7, 1), (0, 1), (0, 0)]]),
    "E": (0.85, [[(0.85, 0), (0, 0), (0, 1), (0.85, 1)], [(0, 0.5), (0.66, 0.5)]]),
    "L": (0.85, [[(0, 0), (0, 1), (0.85, 1)]]),
}


def layout(word, height, spacing=0.32):
    """Per letter: (x offset in units of `height`, polylines). Also returns the total width."""
    out = []
    x = 0.0
    for i, ch in enumerate(word):
        w, lines = LETTERS[ch]
        out.append((x, lines))
        x += w + (spacing if i < len(word) - 1 else 0)
    return out, x * height


def path(ctx, lines, ox, oy, height, slant=0.0):
    """Adds the polylines of one letter to the path, with a forward slant (x shift per unit rise)."""
    for line in lines:
        pts = [(ox + (x + slant * (1 - y)) * height, oy + y * height) for x, y in line]
        ctx.move_to(*pts[0])
        closed = line[0] == line[-1]
        for p in pts[1:-1] if closed else pts[1:]:
            ctx.line_to(*p)
        if closed:
            ctx.close_path()
