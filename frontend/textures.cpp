/*
 * Paints the game's textures from code: tiling surfaces built on hashed noise, and pictures
 * composed of shapes given as signed distances. A request looks up its name in one table, which
 * sets the size, kind and tiling, and hands a Painter over the output image to the drawing
 * function. Painters work in pixels with y downwards, and shapes drawn later cover earlier ones.
 * White requests try the baked file first and fall back to painting. The remaining helpers
 * classify or shrink finished images.
 */
#include "frontend/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace lr::gfx {

namespace {

// ---- noise and shapes ----

float hash2(int x, int y, int seed) {
  // Unsigned arithmetic makes the overflow wrap in a defined way, so the same cell and seed give
  // the same value on every run, and negative coordinates are fine.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits, as many as a float holds exactly, so the result covers 0 to 1 with both ends
  // included.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Value noise that tiles with the given period (in cells).
float tiledNoise(float x, float y, int period, int seed) {
  // floor rather than a plain cast, since a cast rounds towards zero: x = -0.25 must land in cell
  // -1 with fraction 0.75.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int cx, int cy) {
    // The second modulo handles negative cells: with period 8, cell -1 becomes 7 and cell 8
    // becomes 0. The last cell therefore blends into the first, which is what makes the noise
    // tile.
    return hash2(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  // Smoothstep weights have zero slope at both ends, so the cell borders do not show as creases.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Fractal noise over a picture of `size` pixels that tiles; 0..1.
float fbm(float px, float py, int size, int baseCells, int octaves, int seed) {
  // Each octave has half the strength and twice the cells of the one before. Dividing by the
  // summed strengths keeps the range: 4 octaves add up to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375.
  float sum = 0, amp = 0.5f, norm = 0;
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    // The octave's period equals its cell count over the size, so each octave repeats after
    // exactly `size` pixels. That needs whole cell counts, which doubling preserves.
    const float scale = static_cast<float>(cells) / static_cast<float>(size);
    sum += amp * tiledNoise(px * scale, py * scale, cells, seed + o * 17);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  return sum / norm;
}

// Negative inside, 0 on the outline, positive outside. hw and hh include the rounding: with centre
// 64, half width 63 and r = 24, the point (127, 64) gives qx = 24 and a distance of 24 - 24 = 0.
float sdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

float sdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth) {
  const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  // h is the nearest point along the segment, clamped so that the ends come out round. The small
  // minimum avoids dividing by zero when both ends coincide.
  const float h = Clamp01((pax * bax + pay * bay) / std::max(bax * bax + bay * bay, 1e-6f));
  return std::hypot(pax - bax * h, pay - bay * h) - halfWidth;
}

// Coverage of a pixel by a shape from its signed distance (pixels), with a one-pixel soft edge.
float coverage(float d) { return Clamp01(0.5f - d); }

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Draws into an image owned by the caller, which must outlive the painter. Construction discards
// the old content and starts from transparent black.
class Painter {
 public:
  Painter(Image& image, int w, int h) : img_(image) {
    img_.width = w;
    img_.height = h;
    img_.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
  }

  // Sets every pixel from a function of its centre.
  void shade(const std::function<Color(float, float)>& f) {
    for (int y = 0; y < img_.height; ++y)
      for (int x = 0; x < img_.width; ++x)
        put(x, y, f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
  }

  // Lays a colour over the picture where the signed distance function is negative.
  void fill(const std::function<float(float, float)>& sdf, Color c) {
    fillWith(sdf, [c](float, float) { return c; });
  }
  void fillWith(const std::function<float(float, float)>& sdf,
                const std::function<Color(float, float)>& colour) {
    for (int y = 0; y < img_.height; ++y)
      for (int x = 0; x < img_.width; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float cov = coverage(sdf(px, py));
        // Pixels the shape doesn't reach are left alone and the colour function is not called for
        // them.
        if (cov <= 0) continue;
        over(x, y, colour(px, py), cov);
      }
  }

  // Overwrites all four channels, alpha included, with no blending. Values outside 0 to 1 are
  // clamped by toByte, so shading may overshoot.
  void put(int x, int y, Color c) {
    std::uint8_t* p = img_.pixel(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
  }

  // Source-over blending in straight alpha.
  void over(int x, int y, Color c, float cov) {
    std::uint8_t* p = img_.pixel(x, y);
    // Over a transparent pixel the mix gives the new colour unchanged and the soft edge ends up in
    // alpha alone, so edges pick up no dark fringe. Over an opaque pixel a coverage of 0.5 gives
    // the plain average.
    const float sa = c.a * cov;
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (oa <= 0) return;
    auto mix = [&](float s, std::uint8_t d) { return (s * sa + d / 255.0f * da * (1 - sa)) / oa; };
    p[0] = toByte(mix(c.r, p[0]));
    p[1] = toByte(mix(c.g, p[1]));
    p[2] = toByte(mix(c.b, p[2]));
    p[3] = toByte(oa);
  }

 private:
  Image& img_;
};

Color grey(float l, float a = 1) { return {l, l, l, a}; }
// Alpha passes through untouched, since the surfaces below use it to carry more than opacity.
Color tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a}; }

// ---- surfaces ----

void road(Painter& p, Color tint) {
  const int w = 256, h = 512;
  // Fractions of the width, so four lanes of 0.225 each lie between the edge lines, and an edge
  // line is about 5.6 pixels wide.
  constexpr float kEdgeLeft = 0.05f, kEdgeRight = 0.95f, kLineHalf = 0.011f, kDividerHalf = 0.0075f;
  p.shade([&](float x, float y) {
    const float u = x / w, v = y / h;
    // The noise period is the width. The picture is twice as tall, so the pattern runs through
    // twice and still meets itself at the top and bottom.
    float l = 0.84f + 0.12f * fbm(x, y, w, 16, 4, 3) +
              0.05f * (hash2(static_cast<int>(x), static_cast<int>(y), 9) - 0.5f);
    // Darker tyre tracks in every lane.
    const float lane = (u - kEdgeLeft) / ((kEdgeRight - kEdgeLeft) / 4);
    // Position within the lane, 0 to 1. For u = 0.335 the lane value is 0.285 / 0.225 = 1.27, so
    // inLane is 0.27, the centre of the left tyre track.
    const float inLane = lane - std::floor(lane);
    if (u > kEdgeLeft && u < kEdgeRight &&
        (std::fabs(inLane - 0.27f) < 0.09f || std::fabs(inLane - 0.73f) < 0.09f))
      l *= 0.94f;
    if (u < kEdgeLeft - kLineHalf * 2 || u > kEdgeRight + kLineHalf * 2) l *= 0.82f;  // shoulders
    Color c = tinted(grey(l), tint);
    // Paint: solid edge lines, dashed lane dividers (one dash per repeat along the road).
    float paint = 0;
    const float px = 1.0f / w;
    // Paint strength across a line, with px as one pixel in u, so the sides fade over a pixel
    // instead of stepping.
    auto band = [&](float centre, float half) { return Clamp01((half - std::fabs(u - centre)) / px + 0.5f); };
    paint = std::max(paint, band(kEdgeLeft, kLineHalf));
    paint = std::max(paint, band(kEdgeRight, kLineHalf));
    // The dash covers v from 0.02 to 0.5, about rows 10 to 256 of 512, with a soft row at each
    // end. The rest is the gap before the next repeat.
    const float dashEdge = std::min(Clamp01((v - 0.02f) * h + 0.5f), Clamp01((0.5f - v) * h + 0.5f));
    // Three dividers between four lanes, at u = 0.275, 0.5 and 0.725.
    for (int k = 1; k < 4; ++k)
      paint = std::max(
          paint,
          band(kEdgeLeft + (kEdgeRight - kEdgeLeft) * static_cast<float>(k) / 4, kDividerHalf) * dashEdge);
    if (paint > 0) {
      const float worn = 0.9f + 0.1f * fbm(x, y, w, 32, 2, 5);
      const Color white{0.96f * worn, 0.96f * worn, 0.93f * worn, 1};
      // Blends from the tinted asphalt to untinted white and records the share of asphalt in
      // alpha: 1 on bare road, 0 on full paint. Alpha is a mask here, so a change to it affects
      // more than the look of the lines.
      c = {c.r + (white.r - c.r) * paint, c.g + (white.g - c.g) * paint, c.b + (white.b - c.b) * paint,
           1 - paint};
    }
    return c;
  });
}

void grass(Painter& p, Color tint) {
  const int w = 256;
  p.shade([&](float x, float y) {
    const float n = fbm(x, y, w, 8, 5, 11);
    // Dividing y by 3 gives three rows in a column the same value, which stretches the specks into
    // short upright blades.
    const float blades = hash2(static_cast<int>(x), static_cast<int>(y) / 3, 12);
    const float l = 0.72f + 0.22f * n + 0.08f * blades;
    return tinted(Color{l * 0.97f, l, l * 0.92f, 1}, tint);
  });
}

void sand(Painter& p, Color tint) {
  const int w = 256;
  p.shade([&](float x, float y) {
    const float n = fbm(x, y, w, 4, 4, 21);
    // Twelve whole waves over the height, so the ripples join up when the texture repeats. The
    // noise bends them without breaking this, because it tiles as well.
    const float ripple = std::sin((y / w) * 2 * kPi * 12 + n * 7.0f);
    const float grain = hash2(static_cast<int>(x), static_cast<int>(y), 22) - 0.5f;
    const float l = 0.88f + 0.05f * ripple + 0.06f * n + 0.05f * grain;
    return tinted(Color{l, l * 0.98f, l * 0.94f, 1}, tint);
  });
}

void concrete(Painter& p, Color tint) {
  const int w = 256;
  p.shade([&](float x, float y) {
    const float n = fbm(x, y, w, 8, 5, 31);
    const float grain = hash2(static_cast<int>(x), static_cast<int>(y), 32) - 0.5f;
    float l = 0.86f + 0.09f * n + 0.05f * grain;
    // Slabs of 128 pixels, two to a side, with a seam two pixels wide along the left and top edge
    // of each. The tile's far edges need none, as the next repeat starts with one.
    const float sx = std::fmod(x, 128.0f), sy = std::fmod(y, 128.0f);
    if (sx < 2 || sy < 2) l *= 0.78f;  // slab seams
    return tinted(grey(l), tint);
  });
}

void windows(Painter& p, Color tint) {
  const int w = 128;
  constexpr int kCells = 4;
  const float cell = static_cast<float>(w) / kCells;
  p.shade([&](float x, float y) {
    // The cell picks the window and decides below whether it is lit; fx and fy are the place
    // within the 32 pixel cell.
    const int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
    const float fx = std::fmod(x, cell) / cell, fy = std::fmod(y, cell) / cell;
    const float wall = 0.9f + 0.06f * fbm(x, y, w, 8, 3, 41);
    Color c = tinted(grey(wall), tint);
    const bool pane = fx > 0.18f && fx < 0.82f && fy > 0.2f && fy < 0.78f;
    if (pane) {
      // Hashing the cell rather than the pixel gives the whole pane one state. A threshold of 0.7
      // lights roughly three windows in ten.
      const bool lit = hash2(cx, cy, 43) > 0.7f;
      if (lit) {
        // Panes are left untinted and get alpha 0, lit or dark, while wall and sill keep 1, so
        // alpha separates glass from wall.
        c = {1.0f, 0.86f, 0.56f, 0};
      } else {
        const float sheen = 0.12f + 0.18f * (1 - fy) + 0.05f * (fx > 0.5f ? 1.0f : 0.0f);
        c = {0.13f + sheen * 0.6f, 0.17f + sheen * 0.7f, 0.23f + sheen, 0};
      }
    } else if (fy >= 0.78f && fy < 0.84f && fx > 0.14f && fx < 0.86f) {
      c = tinted(grey(wall * 0.7f), tint);  // sill
    }
    return c;
  });
}

void water(Painter& p, Color tint) {
  const int w = 256;
  p.shade([&](float x, float y) {
    const float n = fbm(x, y, w, 4, 4, 51);
    // Three waves across and five down, both whole numbers, so the slanted pattern tiles in both
    // directions.
    const float waves = 0.5f + 0.5f * std::sin((x / w) * 2 * kPi * 3 + (y / w) * 2 * kPi * 5 + n * 6);
    // Noise below 0.375 gives no glint, and the cube thins out the rest: noise of 0.75 gives 0.6,
    // then 0.216.
    const float glint = std::pow(Clamp01(fbm(x, y, w, 16, 2, 52) * 1.6f - 0.6f), 3.0f);
    const float l = 0.78f + 0.12f * waves + 0.1f * n;
    Color c = tinted(Color{l * 0.92f, l * 0.97f, l, 1}, tint);
    // Glints fade the tinted water towards white and lower alpha by the same share, like the paint
    // on the road.
    if (glint > 0.02f)
      c = {c.r + (1 - c.r) * glint, c.g + (1 - c.g) * glint, c.b + (1 - c.b) * glint, 1 - glint};
    return c;
  });
}

// ---- pictures ----

void roundedPanel(Painter& p, Color tint) {
  // The numbers assume the 128 x 128 size set in the table; the half extent of 63 leaves a pixel
  // free for the soft edge.
  p.fill([](float x, float y) { return sdRoundBox(x, y, 64, 64, 63, 63, 24); }, tint);
}

void button(Painter& p, Color tint, bool pressed) {
  const float w = 256, h = 96;
  p.fillWith([&](float x, float y) { return sdRoundBox(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 26); },
             [&](float, float y) {
               const float t = y / h;
               // A raised button darkens downwards from 1.0 to 0.84. A pressed one is darker
               // overall and turns the gradient round, from 0.72 to 0.82, as if lit from the other
               // side.
               float l = pressed ? 0.72f + 0.1f * t : 1.0f - 0.16f * t;
               if (!pressed && y > h - 9) l *= 0.7f;  // the lip under a raised button
               return tinted(grey(l), tint);
             });
}

void pedal(Painter& p, bool gas, bool pressed) {
  const float w = 192, h = gas ? 288 : 256;
  // A pressed pedal shrinks by 6 pixels on each side while the picture size stays the same, so
  // swapping the two images doesn't move the control.
  const float inset = pressed ? 6.0f : 0.0f;
  const Color accent = gas ? Color{0.2f, 0.86f, 0.38f, 1} : Color{0.95f, 0.22f, 0.2f, 1};
  const float cx = w / 2, cy = h / 2, hw = w / 2 - 4 - inset, hh = h / 2 - 4 - inset;
  // Shadow, plate, rim.
  p.fill([&](float x, float y) { return sdRoundBox(x, y - 3, cx, cy, hw, hh, 30) - 2; },
         Color{0, 0, 0, 0.35f});
  p.fillWith([&](float x, float y) { return sdRoundBox(x, y, cx, cy, hw, hh, 28); },
             [&](float, float y) {
               const float l = (pressed ? 0.13f : 0.2f) + 0.08f * (1 - y / h);
               return Color{l, l * 1.02f, l * 1.08f, 0.94f};
             });
  // The absolute distance minus a half width turns the outline into a ring, 5 pixels wide at rest
  // and 7 when pressed. It is laid on after the plate, which would otherwise hide its inner half.
  p.fill([&](float x,
             float y) { return std::fabs(sdRoundBox(x, y, cx, cy, hw, hh, 28)) - (pressed ? 3.5f : 2.5f); },
         Color{accent.r, accent.g, accent.b, pressed ? 1.0f : 0.85f});
  // Rubber ridges.
  const int ridges = gas ? 6 : 5;
  for (int i = 0; i < ridges; ++i) {
    // Spreads the ridges evenly over 1.1 of the half height around the centre. For the gas pedal
    // at rest, cy = 144 and hh = 140, so they run from y = 67 to 221 in steps of 30.8.
    const float ry = cy - hh * 0.55f + (hh * 1.1f) * static_cast<float>(i) / static_cast<float>(ridges - 1);
    p.fill([&](float x, float y) { return sdRoundBox(x, y, cx, ry, hw * 0.62f, 6, 6); },
           pressed ? Color{0.3f, 0.31f, 0.33f, 1} : Color{0.42f, 0.43f, 0.46f, 1});
  }
  // A chevron: up for the gas, a bar for the brake.
  if (gas) {
    const float ty = cy - hh * 0.8f;
    p.fill(
        [&](float x, float y) {
          // The smaller of two distances is the union of the shapes. Drawn as one fill, the
          // strokes blend once where they meet at the tip.
          return std::min(sdSegment(x, y, cx - 24, ty + 16, cx, ty - 4, 5),
                          sdSegment(x, y, cx, ty - 4, cx + 24, ty + 16, 5));
        },
        accent);
  } else {
    const float ty = cy - hh * 0.8f;
    p.fill([&](float x, float y) { return sdSegment(x, y, cx - 26, ty + 6, cx + 26, ty + 6, 5); }, accent);
  }
}

// Shared badge for the 128 x 128 icons. The glyph is drawn last so that it lies on top of the disc
// and ring.
void roundIcon(Painter& p, const std::function<void(Painter&)>& glyph) {
  p.fill([](float x, float y) { return sdCircle(x, y, 64, 64, 60); }, Color{0.05f, 0.06f, 0.09f, 0.55f});
  p.fill([](float x, float y) { return std::fabs(sdCircle(x, y, 64, 64, 58)) - 2.5f; }, Color{1, 1, 1, 0.9f});
  glyph(p);
}

void pauseIcon(Painter& p) {
  roundIcon(p, [](Painter& q) {
    q.fill([](float x, float y) { return sdRoundBox(x, y, 50, 64, 7, 24, 3); }, Color::white());
    q.fill([](float x, float y) { return sdRoundBox(x, y, 78, 64, 7, 24, 3); }, Color::white());
  });
}

void cameraIcon(Painter& p) {
  roundIcon(p, [](Painter& q) {
    q.fill([](float x, float y) { return sdRoundBox(x, y, 64, 68, 32, 22, 6); }, Color::white());
    q.fill([](float x, float y) { return sdRoundBox(x, y, 64, 44, 11, 6, 3); }, Color::white());
    // The order builds the lens: a dark disc cuts into the white body, then a smaller white disc
    // leaves a dark ring.
    q.fill([](float x, float y) { return sdCircle(x, y, 64, 68, 13); }, Color{0.05f, 0.06f, 0.09f, 1});
    q.fill([](float x, float y) { return sdCircle(x, y, 64, 68, 7); }, Color::white());
  });
}

void tiltPhone(Painter& p) {
  const float c = 128;
  const float ang = -18 * kDegToRad;
  // Turns the sampled point instead of the shape, so the phone appears turned the other way: -18
  // degrees here leans its top 18 degrees to the right.
  auto rotated = [&](float x, float y, float& rx, float& ry) {
    const float dx = x - c, dy = y - c;
    rx = c + dx * std::cos(ang) - dy * std::sin(ang);
    ry = c + dx * std::sin(ang) + dy * std::cos(ang);
  };
  p.fill(
      [&](float x, float y) {
        float rx, ry;
        rotated(x, y, rx, ry);
        return sdRoundBox(rx, ry, c, c, 46, 84, 14);
      },
      Color{0.95f, 0.96f, 1, 1});
  p.fill(
      [&](float x, float y) {
        float rx, ry;
        rotated(x, y, rx, ry);
        return sdRoundBox(rx, ry, c, c - 4, 38, 66, 4);
      },
      Color{0.16f, 0.32f, 0.55f, 1});
  // Curved arrows either side.
  for (int side = -1; side <= 1; side += 2) {
    // Mirrors the arrow: -1 draws the left side and 1 the right.
    const float s = static_cast<float>(side);
    p.fill(
        [&](float x, float y) {
          const float d = std::fabs(sdCircle(x, y, c, c + 70, 112)) - 5;
          const float ax = (x - c) * s;
          // Keeps just the outer upper part of the large circle as the arrow's shaft. Returning
          // 1e3 puts a pixel far outside, so its coverage is 0; the same trick cuts the road
          // shapes in the logo.
          return ax > 62 && y < c + 30 ? d : 1e3f;
        },
        Color{1, 0.82f, 0.2f, 1});
    const float tipX = c + s * 104, tipY = c + 8;
    p.fill(
        [&](float x, float y) {
          return std::min(sdSegment(x, y, tipX, tipY, tipX - s * 6, tipY - 26, 5),
                          sdSegment(x, y, tipX, tipY, tipX - s * 26, tipY - 6, 5));
        },
        Color{1, 0.82f, 0.2f, 1});
  }
}

void logo(Painter& p) {
  const float w = 512, h = 256;
  p.fillWith([&](float x, float y) { return sdRoundBox(x, y, w / 2, h / 2, w / 2 - 4, h / 2 - 4, 40); },
             [&](float, float y) {
               const float t = y / h;
               return Color{0.06f + 0.06f * t, 0.1f + 0.1f * t, 0.22f + 0.16f * t, 1};
             });
  p.fill([&](float x,
             float y) { return std::fabs(sdRoundBox(x, y, w / 2, h / 2, w / 2 - 8, h / 2 - 8, 36)) - 4; },
         Color{1, 0.56f, 0.12f, 1});
  // A road running to the horizon.
  const float horizon = 70, bottom = h - 12;
  // Half the road's width at a row, growing in a straight line from 18 at the horizon to 168 at
  // the bottom; the edge lines use it too, so they follow the sides.
  auto roadHalf = [&](float y) { return 18 + (y - horizon) / (bottom - horizon) * 150; };
  p.fill(
      [&](float x, float y) { return y < horizon || y > bottom ? 1e3f : std::fabs(x - w / 2) - roadHalf(y); },
      Color{0.22f, 0.23f, 0.26f, 1});
  for (int side = -1; side <= 1; side += 2)
    p.fill(
        [&](float x, float y) {
          if (y < horizon || y > bottom) return 1e3f;
          return std::fabs(x - (w / 2 + static_cast<float>(side) * roadHalf(y) * 0.92f)) -
                 (1 + (y - horizon) * 0.03f);
        },
        Color{0.95f, 0.95f, 0.9f, 1});
  p.fill(
      [&](float x, float y) {
        if (y < horizon || y > bottom) return 1e3f;
        const float t = (y - horizon) / (bottom - horizon);
        // The square root bunches the five dashes near the horizon. The first covers t from 0 to
        // 0.012, about 2 pixels, and the last from 0.64 to 0.83, about 33 pixels, which gives the
        // perspective.
        const float phase = std::fmod(std::sqrt(t) * 5.0f, 1.0f);
        if (phase > 0.55f) return 1e3f;
        return std::fabs(x - w / 2) - (1 + t * 5);
      },
      Color{1, 0.85f, 0.2f, 1});
  // Speed streaks.
  for (int i = 0; i < 5; ++i) {
    const float y0 = 96 + static_cast<float>(i) * 22;
    // Varies the streaks without random numbers: the lengths are 60, 97, 84, 71 and 108.
    const float len = 60 + static_cast<float>((i * 37) % 50);
    p.fill([&](float x, float y) { return sdSegment(x, y, 40, y0, 40 + len, y0, 3); }, Color{1, 1, 1, 0.5f});
    p.fill([&](float x, float y) { return sdSegment(x, y, w - 40 - len, y0, w - 40, y0, 3); },
           Color{1, 1, 1, 0.5f});
  }
}

void coin(Painter& p) {
  p.fillWith([](float x, float y) { return sdCircle(x, y, 64, 64, 60); },
             [](float x, float y) {
               // Runs diagonally from the upper left, 0 where x + y = 40, to the lower right, 1
               // where x + y = 220, so the coin looks lit from the upper left.
               const float t = Clamp01(((x - 20) + (y - 20)) / 180);
               return Color{1.0f, 0.86f - 0.2f * t, 0.25f - 0.15f * t, 1};
             });
  p.fill([](float x, float y) { return std::fabs(sdCircle(x, y, 64, 64, 46)) - 3; },
         Color{0.8f, 0.55f, 0.08f, 1});
  p.fill([](float x, float y) { return sdRoundBox(x, y, 64, 64, 8, 26, 4); }, Color{0.8f, 0.55f, 0.08f, 1});
}

void white(Painter& p) {
  p.shade([](float, float) { return Color::white(); });
}

// The size has to agree with the one written into the drawing function, which doesn't read it from
// the image. Changing one alone shifts shapes or breaks the tiling.
struct Maker {
  int width, height;
  SurfaceKind kind;
  bool repeat;
  std::function<void(Painter&, Color)> draw;
};

// Built on the first call and shared afterwards. std::less<> lets a string_view be looked up
// without making a string. Entries whose lambda leaves the Color unnamed ignore the tint.
const std::map<std::string, Maker, std::less<>>& makers() {
  static const std::map<std::string, Maker, std::less<>> table = {
      {"road", {256, 512, SurfaceKind::Surface, true, road}},
      {"grass", {256, 256, SurfaceKind::Surface, true, grass}},
      {"sand", {256, 256, SurfaceKind::Surface, true, sand}},
      {"concrete", {256, 256, SurfaceKind::Surface, true, concrete}},
      {"windows", {128, 128, SurfaceKind::Surface, true, windows}},
      {"water", {256, 256, SurfaceKind::Surface, true, water}},
      {"roundedPanel", {128, 128, SurfaceKind::Picture, false, roundedPanel}},
      {"buttonNormal",
       {256, 96, SurfaceKind::Picture, false, [](Painter& p, Color t) { button(p, t, false); }}},
      {"buttonPressed",
       {256, 96, SurfaceKind::Picture, false, [](Painter& p, Color t) { button(p, t, true); }}},
      {"pedalGas", {192, 288, SurfaceKind::Picture, false, [](Painter& p, Color) { pedal(p, true, false); }}},
      {"pedalGasPressed",
       {192, 288, SurfaceKind::Picture, false, [](Painter& p, Color) { pedal(p, true, true); }}},
      {"pedalBrake",
       {192, 256, SurfaceKind::Picture, false, [](Painter& p, Color) { pedal(p, false, false); }}},
      {"pedalBrakePressed",
       {192, 256, SurfaceKind::Picture, false, [](Painter& p, Color) { pedal(p, false, true); }}},
      {"pauseIcon", {128, 128, SurfaceKind::Picture, false, [](Painter& p, Color) { pauseIcon(p); }}},
      {"pause", {128, 128, SurfaceKind::Picture, false, [](Painter& p, Color) { pauseIcon(p); }}},
      {"cameraIcon", {128, 128, SurfaceKind::Picture, false, [](Painter& p, Color) { cameraIcon(p); }}},
      {"camera", {128, 128, SurfaceKind::Picture, false, [](Painter& p, Color) { cameraIcon(p); }}},
      {"tiltPhone", {256, 256, SurfaceKind::Picture, false, [](Painter& p, Color) { tiltPhone(p); }}},
      {"logo", {512, 256, SurfaceKind::Picture, false, [](Painter& p, Color) { logo(p); }}},
      {"coin", {128, 128, SurfaceKind::Picture, false, [](Painter& p, Color) { coin(p); }}},
      {"white", {4, 4, SurfaceKind::Picture, true, [](Painter& p, Color) { white(p); }}},
  };
  return table;
}

}  // namespace

bool makeProceduralTexture(std::string_view name, Color tint, ProceduralTexture& out) {
  // The baked file holds untinted pictures, so it serves exact white alone; other tints are
  // painted afresh. A failed read also ends in painting, so callers notice no difference beyond
  // the time taken.
  if (tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1 && readBakedTexture(name, out)) return true;
  return paintProceduralTexture(name, tint, out);
}

// In alphabetical order, as the table is a sorted map. bakeTextures walks this list, so a new
// table entry gets baked without further changes.
std::vector<std::string> proceduralTextureNames() {
  std::vector<std::string> names;
  for (const auto& [name, maker] : makers()) names.push_back(name);
  return names;
}

bool paintProceduralTexture(std::string_view name, Color tint, ProceduralTexture& out) {
  const auto& table = makers();
  auto it = table.find(name);
  if (it == table.end()) return false;
  const Maker& m = it->second;
  // Resizes and clears out.image in place, so whatever it held is lost; an unknown name returns
  // before this and leaves out unchanged.
  Painter painter(out.image, m.width, m.height);
  m.draw(painter, tint);
  out.kind = m.kind;
  out.repeat = m.repeat;
  return true;
}

bool hasCutOut(const std::vector<std::uint8_t>& rgba) {
  // Starts at the first alpha byte and steps a pixel at a time, stopping at the first one that is
  // under half.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] < 128) return true;  // 128 / 255 is the first value not under 0.5
  return false;
}

Image whiteImage() {
  ProceduralTexture t;
  makeProceduralTexture("white", Color::white(), t);
  return t.image;
}

Image halveImage(const Image& image) {
  Image half;
  half.width = std::max(1, image.width / 2);
  half.height = std::max(1, image.height / 2);
  half.rgba.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * 4);
  // The source columns (rows) that make up destination column x (row y): two, or three at an odd
  // far edge, or one where the source is a single pixel wide (tall).
  auto span = [](int at, int full, int halfSize) {
    // A source 5 wide gives 2 columns: column 0 averages 0 and 1, column 1 averages 2 to 4, so the
    // odd last column isn't lost. A source 1 wide gives first = last = 0.
    const int first = std::min(at * 2, full - 1);
    const int last = at == halfSize - 1 ? full - 1 : first + 1;
    return std::pair{first, last};
  };
  for (int y = 0; y < half.height; ++y) {
    const auto [y0, y1] = span(y, image.height, half.height);
    for (int x = 0; x < half.width; ++x) {
      const auto [x0, x1] = span(x, image.width, half.width);
      unsigned sum[4] = {};
      unsigned count = 0;
      for (int sy = y0; sy <= y1; ++sy)
        for (int sx = x0; sx <= x1; ++sx, ++count) {
          const std::uint8_t* p = image.pixel(sx, sy);
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      std::uint8_t* out = half.pixel(x, y);
      // Adding half the count rounds to nearest: a sum of 6 over 4 pixels gives 8 / 4 = 2, where
      // plain division would give 1 and darken each further halving.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return half;
}

// Matches exact names. Other pictures, pedals and icons among them, get None.
UiShape uiShapeOf(std::string_view name) {
  if (name == "roundedPanel") return UiShape::Panel;
  if (name == "buttonNormal") return UiShape::Button;
  if (name == "buttonPressed") return UiShape::ButtonPressed;
  return UiShape::None;
}

}  // namespace lr::gfx
