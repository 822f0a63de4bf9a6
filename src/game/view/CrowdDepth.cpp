/*
 * Flags enemies buried under others by counting, per arena square, the nearly opaque ones met
 * while walking the pool from its last index down. Each call rebuilds flags and counts from
 * nothing.
 */
#include "game/view/CrowdDepth.hpp"

#include <algorithm>
#include <cmath>

namespace zandrel::ombrisk::view {

void CrowdDepth::mark(const world::EnemyPool& enemies, float width, float height, float cell,
                      int depth) {
  const std::size_t n = enemies.size();
  // Reset ahead of the early return, so unusable sizes leave nobody hidden.
  _hidden.assign(n, 0);
  _hiddenCount = 0;
  if (cell <= 0 || depth <= 0 || width <= 0 || height <= 0) return;
  const int cols = std::max(1, int(std::ceil(width / cell)));
  const int rows = std::max(1, int(std::ceil(height / cell)));
  _over.assign(std::size_t(cols) * std::size_t(rows), 0);
  // The counters are bytes: with the limit capped at 255 they stop before wrapping.
  const auto most = std::uint8_t(std::min(depth, 255));
  for (std::size_t i = n; i-- > 0;) {
    const float shown = enemies.alpha[i] * enemies.imageAlpha[i];
    if (shown <= 0) continue;
    const int c = std::clamp(int(enemies.x[i] / cell), 0, cols - 1);
    const int r = std::clamp(int(enemies.y[i] / cell), 0, rows - 1);
    std::uint8_t& over = _over[std::size_t(r) * std::size_t(cols) + std::size_t(c)];
    if (over >= most) {
      _hidden[i] = 1;
      ++_hiddenCount;
    } else if (shown >= 0.95f) {
      ++over;  // a fading picture hides little of what lies beneath
    }
  }
}

}  // namespace zandrel::ombrisk::view
