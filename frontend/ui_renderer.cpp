#include "frontend/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/local_ads.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "frontend/renderer.h"
#include "frontend/shaders.h"
#include "platform/ui.h"

namespace lr::gfx {

namespace {
constexpr float kShapeMargin = 16;   // pixels round a shape for its shadow, at most
constexpr int kUiVertexFloats = 16;  // position 2, uv 2, colour 4, second colour 4, params 4

constexpr int kFlatMode = 6;  // a quad of its vertices' colours, read from no texture
// How much smaller than its texels a picture may be drawn and still be read from level 0 alone:
// the next level would weigh log2(1.04) = 0.057 of the mix, about one level of colour at a sharp
// edge.
constexpr float kMagnifiedSlack = 1.04f;

// The program (shaders::kUiFragmentBody's UI_KIND) of a quad's mode.
int kindOf(int mode) {
  switch (mode) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 4:
      return 2;
    case 2:
      return 3;
    case kFlatMode:
      return 5;
    default:
      return 4;
  }
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The search starts at the parent, so an object's own Canvas does not count. A disabled ancestor
// Canvas still counts, which keeps a nested canvas from becoming a root of its own.
bool hasCanvasAncestor(const GameObject& o) {
  for (const Transform* p = o.transform().parent(); p; p = p->parent())
    if (p->gameObject().getComponent<Canvas>()) return true;
  return false;
}
}  // namespace

GlyphQuad glyphInkQuad(const GlyphQuad& q, const Font& font, float sizePx, float outlineField) {
  const float width = q.x1 - q.x0, height = q.y1 - q.y0;
  const float texels = (q.u1 - q.u0) * static_cast<float>(font.atlasWidth());
  if (width <= 0 || height <= 0 || texels <= 0) return q;
  const float texel = width / texels;               // screen pixels per atlas texel
  const float pad = font.distanceRange() * sizePx;  // the band round the outline's box, pixels
  const float padTexels = pad / texel;
  if (padTexels <= 1) return q;
  // The field is 128/255 on the outline and falls by 128/255 over the band (text.cpp bakes the
  // distance to the outline, at least the distance to its box, rounded down). Neighbouring texels
  // differ by at most 1/padTexels of that and a level of rounding, so the field read bilinearly
  // changes by at most `step` a texel along x or y, and fwidth by twice step over a pixel's texels.
  // A pixel is clear where the field is at most 0.5 - outline - 0.7 fwidth.
  const float step = (128.0f / 255.0f) / padTexels + 1.0f / 255.0f;
  const float wMax = 0.7f * 2 * step / texel;
  const float clear = 0.5f - outlineField - wMax;  // this field or less leaves a pixel as it is
  if (clear <= 0) return q;
  // Texels this far or further outside the outline's box hold at most `clear`; a pixel reads the
  // texels within one texel of it.
  const float far = pad * (1 - clear * (255.0f / 128.0f));
  const float cut = pad - far - texel - 0.25f;
  if (cut <= 0) return q;
  const float du = (q.u1 - q.u0) * cut / width, dv = (q.v1 - q.v0) * cut / height;
  return {q.x0 + cut, q.y0 + cut, q.x1 - cut, q.y1 - cut, q.u0 + du, q.v0 + dv, q.u1 - du, q.v1 - dv};
}

std::vector<std::string> UiRenderer::fragmentSources() {
  std::vector<std::string> out;
  out.reserve(shaders::kUiKinds);
  for (int kind = 0; kind < shaders::kUiKinds; ++kind)
    out.push_back("#version 300 es\n#define UI_KIND " + std::to_string(kind) + "\n" +
                  shaders::kUiFragmentBody);
  return out;
}

void UiRenderer::init(const std::vector<GLuint>& programs) {
  programs_ = programs;
  projections_.clear();
  textures_.clear();
  for (GLuint p : programs_) {
    projections_.push_back(glGetUniformLocation(p, "uProjection"));
    textures_.push_back(glGetUniformLocation(p, "uTexture"));
  }
  buffer_.create({2, 2, 4, 4, 4});  // kUiVertexFloats
  glGenSamplers(1, &magnifying_);
  glSamplerParameteri(magnifying_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(magnifying_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(magnifying_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(magnifying_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void UiRenderer::release(bool deleteObjects) {
  if (deleteObjects) {
    for (GLuint p : programs_) glDeleteProgram(p);
    if (magnifying_) glDeleteSamplers(1, &magnifying_);
  }
  magnifying_ = 0;
  programs_.clear();
  buffer_.release(deleteObjects);
  vertices_.clear();
  draws_.clear();
}

UiRenderer::~UiRenderer() { release(true); }

void UiRenderer::quad(GLuint texture, Rect r, Vec2 uv0, Vec2 uv1, Color c, Color c2, float p0, float p1,
                      float p2, int mode, GLuint sampler) {
  c.a *= fade_;
  c2.a *= fade_;
  fadedQuad(texture, r, uv0, uv1, c, c, c2, p0, p1, p2, mode, sampler);
}

void UiRenderer::fadedQuad(GLuint texture, Rect r, Vec2 uv0, Vec2 uv1, Color c, Color cTop, Color c2,
                           float p0, float p1, float p2, int mode, GLuint sampler) {
  const int kind = kindOf(mode);
  // Every kind's alpha is a multiple of these two: such a quad leaves the screen as it is.
  if (c.a <= 0 && cTop.a <= 0 && c2.a <= 0) return;
  if (draws_.empty() || draws_.back().texture != texture || draws_.back().kind != kind ||
      draws_.back().sampler != sampler)
    draws_.push_back({kind, texture, sampler, static_cast<int>(vertices_.size()) / kUiVertexFloats, 0});
  draws_.back().count += 6;
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  const float m = static_cast<float>(mode);
  auto v = [&](float x, float y, float u, float vv, const Color& k) {
    vertices_.insert(vertices_.end(),
                     {x, y, u, vv, k.r, k.g, k.b, k.a, c2.r, c2.g, c2.b, c2.a, p0, p1, p2, m});
  };
  // uv0 belongs to the bottom-left corner, uv1 to the top-right; cTop colours the top edge.
  v(x0, y0, uv0.x, uv0.y, c);
  v(x1, y0, uv1.x, uv0.y, c);
  v(x1, y1, uv1.x, uv1.y, cTop);
  v(x0, y0, uv0.x, uv0.y, c);
  v(x1, y1, uv1.x, uv1.y, cTop);
  v(x0, y1, uv0.x, uv1.y, cTop);
}

void UiRenderer::shape(GLuint white, Rect r, Color c, float radius, int mode) {
  // How far out of its rectangle a shape's program (kUiFragmentBody) can change a pixel: a flat
  // shape by its smoothed edge; a panel's shadow lies 6 pixels low and clears 14 pixels out of
  // that, a button's lies 4 low and clears 8 out (both no further than kShapeMargin). Beyond,
  // every pixel comes out clear, and the quad stops there.
  const ShapeReach reach = mode == 1   ? ShapeReach{1, 1, 1}
                           : mode == 2 ? ShapeReach{14, kShapeMargin, 8}
                                       : ShapeReach{8, 12, 4};
  const float hw = r.width / 2, hh = r.height / 2;
  c.a *= fade_;
  // A flat shape or a panel has the same colour (a panel: a gradient from top to bottom)
  // everywhere but near its edges and corners. That inside goes as quads of their vertices'
  // colours, and only the band round it pays for the shape's distances, shadow and rim.
  if (mode == 1 || mode == 2) {
    const FlatInside in = mode == 1 ? FlatInside{1, 1, 0} : FlatInside{4, 10, 6};
    const float corner = std::min(std::max(radius, 0.0f), std::min(hw, hh)) + in.edge;
    if (r.width >= 2 * corner + 1 && r.height >= 2 * corner + in.sideTop + 1) {
      shapeAroundFlat(white, r, c, radius, mode, reach, in, corner);
      return;
    }
  }
  const Rect big{r.x - reach.side, r.y - reach.bottom, r.width + 2 * reach.side,
                 r.height + reach.bottom + reach.top};
  fadedQuad(white, big, {-hw - reach.side, -hh - reach.bottom}, {hw + reach.side, hh + reach.top}, c, c,
            Color::clear(), hw, hh, radius, mode);
}

void UiRenderer::shapeAroundFlat(GLuint white, Rect r, Color c, float radius, int mode,
                                 const ShapeReach& reach, const FlatInside& in, float corner) {
  const float hw = r.width / 2, hh = r.height / 2;
  const float cx = r.x + hw, cy = r.y + hh;
  // The colour that kUiFragmentBody gives a pixel of the inside at height y.
  auto inside = [&](float y) {
    if (mode == 1) return c;
    const float t = std::clamp(0.5f - (y - cy) / (2 * hh), 0.0f, 1.0f);
    const float shade = 1.08f - 0.16f * t;
    const float alpha = c.a + 0.35f * c.a * (1 - c.a);
    const float k = shade * c.a / std::max(alpha, 1e-4f);
    return Color{c.r * k, c.g * k, c.b * k, alpha};
  };
  auto flat = [&](float x0, float y0, float x1, float y1) {
    fadedQuad(white, {x0, y0, x1 - x0, y1 - y0}, {0, 0}, {1, 1}, inside(y0), inside(y1), Color::clear(), 0, 0,
              0, kFlatMode);
  };
  auto band = [&](float x0, float y0, float x1, float y1) {
    fadedQuad(white, {x0, y0, x1 - x0, y1 - y0}, {x0 - cx, y0 - cy}, {x1 - cx, y1 - cy}, c, c, Color::clear(),
              hw, hh, radius, mode);
  };
  const float X0 = r.x - reach.side, X1 = r.x + r.width + reach.side;
  const float Y0 = r.y - reach.bottom, Y1 = r.y + r.height + reach.top;
  const float left = r.x + in.edge, right = r.x + r.width - in.edge;   // the inside's sides
  const float bottom = r.y + in.edge, top = r.y + r.height - in.top;   // the middle's bottom and top
  const float innerL = r.x + corner, innerR = r.x + r.width - corner;  // clear of the corners across
  const float sideB = r.y + corner, sideT = r.y + r.height - corner - in.sideTop;  // and down the sides
  // The band, in pieces that meet without overlapping (each pixel is blended once).
  band(X0, Y0, X1, bottom);
  band(X0, top, X1, Y1);
  for (const auto& [outer0, outer1, inner0, inner1] :
       {std::array<float, 4>{X0, left, left, innerL}, std::array<float, 4>{right, X1, innerR, right}}) {
    band(outer0, bottom, outer1, top);
    band(inner0, bottom, inner1, sideB);
    band(inner0, sideT, inner1, top);
  }
  flat(innerL, bottom, innerR, top);
  flat(left, sideB, innerL, sideT);
  flat(innerR, sideB, right, sideT);
}

void UiRenderer::drawAll() {
  if (vertices_.empty()) return;
  buffer_.upload(vertices_);
  int kind = -1;
  GLuint texture = 0, sampler = 0;
  for (const Draw& d : draws_) {
    if (d.kind != kind) glUseProgram(programs_[static_cast<std::size_t>(d.kind)]);
    if (d.texture != texture || kind < 0) glBindTexture(GL_TEXTURE_2D, d.texture);
    if (d.sampler != sampler) glBindSampler(0, d.sampler);
    kind = d.kind;
    texture = d.texture;
    sampler = d.sampler;
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++drawCalls_;
  }
  if (sampler) glBindSampler(0, 0);
  vertices_.clear();
  draws_.clear();
}

void UiRenderer::text(const FontSet& fonts, std::string_view s, float sizePx, Rect box, TextAnchor align,
                      bool bold, Color color, Color outline, bool wrap) {
  if (!fonts.loaded() || s.empty() || sizePx <= 0 || color.a <= 0) return;
  const Font& font = fonts.pick(bold);
  const GLuint tex = fonts.texture(bold);
  const TextLayout layout = layoutText(font, s, sizePx, box, align, wrap);
  float outlineField = 0;
  if (outline.a > 0) {
    const float px = std::max(1.5f, sizePx * 0.07f);
    outlineField = std::min(0.42f, px / sizePx * 0.5f / std::max(font.distanceRange(), 1e-3f));
  } else if (luminance(color) > 0.55f) {
    // Light text without an outline gets a soft drop shadow so it reads over a bright road.
    const float off = std::max(1.0f, sizePx * 0.05f);
    const Color shadow{0, 0, 0, 0.45f * color.a};
    for (const GlyphQuad& whole : layout.quads) {
      const GlyphQuad q = glyphInkQuad(whole, font, sizePx, 0);
      quad(tex, {q.x0 + off * 0.5f, q.y0 - off, q.x1 - q.x0, q.y1 - q.y0}, {q.u0, q.v0}, {q.u1, q.v1}, shadow,
           Color::clear(), 0, 0, 0, 4);
    }
  }
  for (const GlyphQuad& whole : layout.quads) {
    const GlyphQuad q = glyphInkQuad(whole, font, sizePx, outlineField);
    quad(tex, {q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}, {q.u0, q.v0}, {q.u1, q.v1}, color,
         {outline.r, outline.g, outline.b, outline.a * color.a}, outlineField, 0, 0, 4);
  }
}

void UiRenderer::image(World& world, GameObject& object, UIImage& img, Rect r, float scale,
                       TextureCache& textures) {
  Color c = img.color;
  bool pressed = false;
  if (auto* button = object.getComponent<UIButton>()) {
    if (!button->interactable)
      c = multiply(c, {0.78f, 0.78f, 0.78f, 0.6f});
    else if (button->isPressed()) {
      c = multiply(c, button->pressedTint);
      pressed = true;
    }
  }
  if (c.a <= 0) return;
  const std::string& name = img.texture ? img.texture->name : std::string();
  const GLuint white = textures.white().id;
  const UiShape kind = img.texture && img.texture->rgba.empty() ? uiShapeOf(name) : UiShape::None;
  switch (kind) {
    case UiShape::Panel:
      shape(white, r, c, img.cornerRadius > 0 ? img.cornerRadius * scale : 24 * scale, 2);
      return;
    case UiShape::Button:
    case UiShape::ButtonPressed: {
      const float radius =
          img.cornerRadius > 0 ? img.cornerRadius * scale : std::min(r.height * 0.5f, 26 * scale);
      shape(white, r, c, radius, kind == UiShape::ButtonPressed || pressed ? 5 : 3);
      return;
    }
    case UiShape::None:
      break;
  }
  if (!img.texture) {
    // A plain image that is a button gets the raised button look in its own colour.
    if (object.getComponent<UIButton>()) {
      const float radius =
          img.cornerRadius > 0 ? img.cornerRadius * scale : std::min(r.height * 0.3f, 18 * scale);
      shape(white, r, c, radius, pressed ? 5 : 3);
      return;
    }
    if (img.cornerRadius > 0)
      shape(white, r, c, img.cornerRadius * scale, 1);
    else
      quad(white, r, {0, 0}, {1, 1}, c, Color::clear(), 0, 0, 0, 0);
    return;
  }
  const GpuTexture& t = textures.get(img.texture, world.log());
  // Rows of a picture run from its top, so the top edge takes v = 0.
  if (img.cornerRadius > 0) {
    const float hw = r.width / 2, hh = r.height / 2;
    quad(t.id, {r.x - 1, r.y - 1, r.width + 2, r.height + 2}, {-hw - 1, -hh - 1}, {hw + 1, hh + 1}, c,
         Color::clear(), hw, hh, img.cornerRadius * scale, 1);
  } else {
    // At most one texel per pixel across and down (kMagnifiedSlack): magnified, or all but.
    const bool magnified = t.width <= r.width * kMagnifiedSlack && t.height <= r.height * kMagnifiedSlack;
    quad(t.id, r, {0, 1}, {1, 0}, c, Color::clear(), 0, 0, 0, 0, magnified ? magnifying_ : 0);
  }
}

void UiRenderer::node(World& world, GameObject& object, float scale, TextureCache& textures,
                      const FontSet& fonts, RenderStats& stats) {
  if (!object.activeSelf() || object.isDestroyed()) return;
  if (object.getComponent<UIRect>()) {
    Rect r;
    if (world.ui().screenRect(object, r)) {
      if (auto* img = object.getComponent<UIImage>(); img && img->enabled()) {
        image(world, object, *img, r, scale, textures);
        ++stats.uiElements;
      }
      if (auto* t = object.getComponent<UIText>(); t && t->enabled() && !t->text.empty()) {
        text(fonts, t->text, static_cast<float>(t->fontSize) * scale, r, t->alignment, t->bold, t->color,
             t->outlineColor);
        ++stats.uiElements;
      }
    }
  }
  for (Transform* child : object.transform().children())
    node(world, child->gameObject(), scale, textures, fonts, stats);
}

void UiRenderer::presentation(World& world, int width, int height, TextureCache& textures,
                              const FontSet& fonts) {
  const Presentation& shown = world.presentation();
  const float s = std::min(static_cast<float>(width) / 720.0f, static_cast<float>(height) / 1280.0f);
  const GLuint white = textures.white().id;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (shown.steerZones) {
    // The steer zones: two faint panels with arrows, the halves of the band the input reads.
    const float y0 = kSteerZoneBottom * h, y1 = kSteerZoneTop * h;
    const Rect left{8 * s, y0, w * 0.5f - 12 * s, y1 - y0},
        right{w * 0.5f + 4 * s, y0, w * 0.5f - 12 * s, y1 - y0};
    for (const Rect& r : {left, right}) shape(white, r, {1, 1, 1, 0.06f}, 28 * s, 1);
    text(fonts, "<", 120 * s, left, TextAnchor::MiddleCenter, true, {1, 1, 1, 0.35f}, Color::clear(), false);
    text(fonts, ">", 120 * s, right, TextAnchor::MiddleCenter, true, {1, 1, 1, 0.35f}, Color::clear(), false);
  }
  if (shown.showFps) {
    const float dt = world.unscaledDeltaTime();
    if (dt > 0) fps_ = fps_ <= 0 ? 1.0f / dt : fps_ + (1.0f / dt - fps_) * 0.1f;
    char line[32];
    std::snprintf(line, sizeof line, "%.0f fps", static_cast<double>(fps_));
    const Rect box{w - 170 * s, h - 250 * s, 150 * s, 44 * s};
    shape(white, box, {0, 0, 0, 0.55f}, 12 * s, 1);
    text(fonts, line, 28 * s, box, TextAnchor::MiddleCenter, true, Color::white(), Color::clear(), false);
  }
  if (!shown.replayBadge) return;
  // The badge sits in the middle under the figures along the top, clear of the pedals, at the
  // same reference scale as the rest of the screen UI.
  const Rect badge{w * 0.5f - 95 * s, h - 330 * s, 190 * s, 62 * s};
  shape(white, badge, {0.80f, 0.10f, 0.16f, 0.92f}, 18 * s, 1);
  // A blinking dot, as a recorder shows while it plays.
  const bool dot = static_cast<long long>(std::as_const(world).unscaledTime() * 2) % 2 == 0;
  if (dot) shape(white, {badge.x + 18 * s, badge.y + 21 * s, 20 * s, 20 * s}, Color::white(), 10 * s, 1);
  text(fonts, "REPLAY", 34 * s, {badge.x + 44 * s, badge.y, badge.width - 52 * s, badge.height},
       TextAnchor::MiddleCenter, true, Color::white(), Color::clear(), false);
}

void UiRenderer::adCard(World& world, int width, int height, TextureCache& textures, const FontSet& fonts) {
  const LocalAdProvider& ads = world.localAds();
  const auto kind = ads.openCard();
  if (kind == LocalAdProvider::CardKind::None) return;
  const AdCardLayout l = adCardLayout(kind, width, height);
  const float s = l.scale;
  const GLuint white = textures.white().id;
  quad(white, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0}, {1, 1},
       {0.02f, 0.03f, 0.05f, 0.82f}, Color::clear(), 0, 0, 0, 0);
  shape(white, l.card, {0.97f, 0.97f, 0.99f, 1}, 36 * s, 2);
  const bool video = kind != LocalAdProvider::CardKind::Interstitial;
  const char* heading = kind == LocalAdProvider::CardKind::Rewarded ? "REWARDED VIDEO"
                        : kind == LocalAdProvider::CardKind::Video  ? "VIDEO"
                                                                    : "ADVERTISEMENT";
  text(fonts, heading, 30 * s,
       {l.card.x + 40 * s, l.card.y + l.card.height - 110 * s, l.card.width - 160 * s, 80 * s},
       TextAnchor::MiddleLeft, true, {0.35f, 0.38f, 0.45f, 1}, Color::clear());
  // The house ad: the game's own badge and a line under it.
  const GpuTexture& logo = textures.byName("logo", world.log());
  const float aspect = 2.0f;
  Rect pic = l.picture;
  const float pw = std::min(pic.width, pic.height * aspect);
  pic = {pic.x + (pic.width - pw) / 2, pic.y + (pic.height - pw / aspect) / 2, pw, pw / aspect};
  quad(logo.id, pic, {0, 1}, {1, 0}, Color::white(), Color::clear(), 0, 0, 0, 0);
  const float below = l.picture.y;
  text(fonts, "LANERUSH", 64 * s, {l.card.x, below - 110 * s, l.card.width, 90 * s}, TextAnchor::MiddleCenter,
       true, {0.08f, 0.1f, 0.16f, 1}, Color::clear());
  text(fonts, "Four lanes. Endless traffic. Your best run yet.", 28 * s,
       {l.card.x + 40 * s, below - 200 * s, l.card.width - 80 * s, 80 * s}, TextAnchor::MiddleCenter, false,
       {0.3f, 0.33f, 0.4f, 1}, Color::clear());
  // Countdown, with a bar.
  const double left = std::max(0.0, ads.cardSecondsLeft());
  char line[64];
  std::snprintf(line, sizeof line, video ? "Video ends in %d s" : "Closes in %d s",
                static_cast<int>(std::ceil(left)));
  const float barY = (l.hasSkip ? l.skip.y + l.skip.height : l.card.y) + 60 * s;
  text(fonts, line, 28 * s, {l.card.x, barY + 18 * s, l.card.width, 44 * s}, TextAnchor::MiddleCenter, false,
       {0.25f, 0.28f, 0.34f, 1}, Color::clear());
  const double total = std::max(ads.config().cardSeconds, 0.001);
  const float frac = static_cast<float>(Clamp01(static_cast<float>(1.0 - left / total)));
  const Rect bar{l.card.x + 60 * s, barY, l.card.width - 120 * s, 10 * s};
  shape(white, bar, {0.85f, 0.87f, 0.9f, 1}, 5 * s, 1);
  if (frac > 0)
    shape(white, {bar.x, bar.y, std::max(bar.height, bar.width * frac), bar.height}, {1, 0.56f, 0.12f, 1},
          5 * s, 1);
  if (l.hasSkip) {
    shape(white, l.skip, {0.16f, 0.5f, 0.95f, 1}, 30 * s, 3);
    text(fonts, kind == LocalAdProvider::CardKind::Rewarded ? "Skip (no reward)" : "Skip video", 32 * s,
         l.skip, TextAnchor::MiddleCenter, true, Color::white(), Color::clear());
  }
  shape(white, l.close, {0.12f, 0.13f, 0.17f, 0.9f}, l.close.width / 2, 1);
  text(fonts, "×", 56 * s, l.close, TextAnchor::MiddleCenter, true, Color::white(), Color::clear(), false);
}

void UiRenderer::render(World& world, int width, int height, TextureCache& textures, const FontSet& fonts,
                        RenderStats& stats) {
  drawCalls_ = 0;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4 proj = Mat4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height));
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    glUseProgram(programs_[i]);
    glUniformMatrix4fv(projections_[i], 1, GL_FALSE, proj.data());
    glUniform1i(textures_[i], 0);
  }
  glActiveTexture(GL_TEXTURE0);
  vertices_.clear();
  draws_.clear();

  struct Root {
    GameObject* object;
    int order;
    std::size_t index;
  };
  std::vector<Root> roots;
  const auto& objects = world.objects();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject& o = *objects[i];
    if (o.isDestroyed()) continue;
    auto* canvas = o.getComponent<Canvas>();
    if (!canvas || !canvas->enabled() || !o.activeInHierarchy() || hasCanvasAncestor(o)) continue;
    roots.push_back({&o, canvas->sortOrder, i});
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.order < b.order; });
  // Just after a crash the screens fade in, so that the crash itself is seen; what the screens
  // do and when is unchanged.
  fade_ = world.presentation().screenFade;
  for (const Root& root : roots) {
    const float scale = world.ui().canvasScale(*root.object);
    node(world, *root.object, scale, textures, fonts, stats);
  }
  adCard(world, width, height, textures, fonts);
  fade_ = 1;
  presentation(world, width, height, textures, fonts);
  drawAll();
  stats.drawCalls += drawCalls_;
}

}  // namespace lr::gfx
