#include "frontend/ad_card.h"

#include <algorithm>

namespace lr::gfx {

AdCardLayout adCardLayout(LocalAdProvider::CardKind kind, int width, int height) {
  AdCardLayout l;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  l.scale = std::min(w / 720.0f, h / 1280.0f);
  const float s = l.scale;
  const float cw = std::min(w - 40 * s, 640 * s), ch = std::min(h - 80 * s, 900 * s);
  l.card = {(w - cw) / 2, (h - ch) / 2, cw, ch};
  const float top = l.card.y + ch;
  // From the top: heading and close button, the picture, then (laid out by the renderer) the
  // title, a line, the countdown; the skip button sits at the bottom.
  const float cs = 76 * s;
  l.close = {l.card.x + cw - cs - 16 * s, top - cs - 16 * s, cs, cs};
  l.picture = {l.card.x + 40 * s, top - 120 * s - ch * 0.34f, cw - 80 * s, ch * 0.34f};
  l.hasSkip = kind == LocalAdProvider::CardKind::Video || kind == LocalAdProvider::CardKind::Rewarded;
  const float sw = 320 * s, sh = 96 * s;
  l.skip = {l.card.x + (cw - sw) / 2, l.card.y + 44 * s, sw, sh};
  return l;
}

AdCardHit adCardHitTest(const AdCardLayout& layout, Vec2 point) {
  if (layout.close.contains(point)) return AdCardHit::Close;
  if (layout.hasSkip && layout.skip.contains(point)) return AdCardHit::Skip;
  return AdCardHit::None;
}

}  // namespace lr::gfx
