// The local advertising provider's full-screen card as the window shows it: where its parts lie
// on a screen of a given size, so that the renderer draws the buttons where the window's pointer
// handling looks for them.
#pragma once

#include "core/math.h"
#include "engine/local_ads.h"

namespace lr::gfx {

struct AdCardLayout {
  Rect card;     // the card itself (pixels, origin bottom left)
  Rect picture;  // the advertised picture
  Rect close;    // the close button, top right of the card
  Rect skip;     // the skip button of a video, at the bottom of the card
  bool hasSkip = false;
  float scale = 1;  // pixels per reference pixel (720 x 1280)
};

AdCardLayout adCardLayout(LocalAdProvider::CardKind kind, int width, int height);

// What a press at a screen point does to the open card.
enum class AdCardHit { None, Close, Skip };
AdCardHit adCardHitTest(const AdCardLayout& layout, Vec2 point);

}  // namespace lr::gfx
