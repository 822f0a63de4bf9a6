/*
 * Counts native frames in advanceFrame and lets draw paint the current one, from the clip when it
 * is valid or else as bars drawn in code, so nothing appears until advanceFrame has run once.
 */
#include "game/Zandrellogo.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Painter.hpp"
#include "platform/Log.hpp"

namespace zandrel {

Zandrellogo::Zandrellogo(engine::FrameClip clip) : _clip(std::move(clip)) {
  if (!_clip.valid()) platform::log("intro: " + _clip.error() + "; playing the built-in logo");
}

float Zandrellogo::naturalWidth() const {
  return _clip.valid() ? _clip.naturalWidth() : 480;
}
float Zandrellogo::naturalHeight() const {
  return _clip.valid() ? _clip.naturalHeight() : 240;
}

void Zandrellogo::advanceFrame() {
  if (_complete) return;
  ++_frame;
  // Frames count from 1 but the clip's from 0; a clip of 50 frames stays on index 49 from frame 50
  // on.
  if (_clip.valid()) _clip.showFrame(std::min(_frame, _clip.frames()) - 1);
  if (_frame >= completionFrame) {
    // Set before the signal, so a listener calling advanceFrame returns at once.
    _complete = true;
    onComplete.emit();
  }
}

void Zandrellogo::draw(engine::Painter& painter) {
  if (_frame == 0) return;
  if (_clip.valid()) {
    _clip.draw(painter, rect, alpha);
  } else {
    drawFallback(painter);
  }
}

void Zandrellogo::drawFallback(engine::Painter& painter) {
  // Five bars that rise in turn, then a line that sweeps under them.
  float t = std::min(1.0f, float(_frame) / 120.0f);
  float unitW = rect.width / 11, unitH = rect.height;
  for (int i = 0; i < 5; ++i) {
    // Bar i starts at frame 19.2 * i and rises for 24 frames; the last runs from about 77 to 101.
    float rise = std::clamp(t * 5 - float(i) * 0.8f, 0.0f, 1.0f);
    float h = unitH * 0.6f * rise * (0.5f + 0.1f * float(i));
    engine::Matrix m{1, 0, 0, 1, rect.x + unitW * (1 + 2 * float(i)), rect.y + unitH * 0.8f - h};
    painter.drawQuad(m, unitW, h, 0x35E0FF, alpha, engine::BlendMode::Normal);
  }
  // Grows from frame 100 to full width at 180, then holds.
  float sweep = std::clamp((float(_frame) - 100) / 80.0f, 0.0f, 1.0f);
  engine::Matrix line{1, 0, 0, 1, rect.x, rect.y + unitH * 0.85f};
  painter.drawQuad(line, rect.width * sweep, unitH * 0.03f, 0xFF3FA4, alpha,
                   engine::BlendMode::Normal);
}

}  // namespace zandrel
