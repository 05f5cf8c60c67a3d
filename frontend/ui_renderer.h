// The screen layer: every root Canvas (by sort order) with its UI images, shapes and texts, then
// the local ad provider's card. Internal to frontend/.
#pragma once

#include <string>
#include <vector>

#include "frontend/ad_card.h"
#include "frontend/gl.h"
#include "frontend/render_common.h"

namespace lr {
class World;
class GameObject;
class UIImage;
class UIText;
}  // namespace lr

namespace lr::gfx {

struct RenderStats;

// The part of a glyph's quad where the text program (kUiFragmentBody, UI_KIND 2) can change a
// pixel, for text of sizePx pixels with that outline (field units, 0 for none): the quad is the
// glyph's cell in the distance atlas, the box of its outline with a band round it where the field
// falls towards 0, and pixels far enough out in that band stay clear. The quad as it is when every
// pixel may show (small text, whose field changes fast from pixel to pixel, or a wide outline).
GlyphQuad glyphInkQuad(const GlyphQuad& q, const Font& font, float sizePx, float outlineField);

class UiRenderer {
 public:
  // The sources of the UI's programs, one per kind of element (shaders::kUiKinds).
  static std::vector<std::string> fragmentSources();
  // Takes over the programs built from shaders::kUiVertex and fragmentSources(), in that order,
  // and makes the vertex buffer.
  void init(const std::vector<GLuint>& programs);
  // Drops the GL objects: deleted when the context still lives, forgotten when it was lost.
  void release(bool deleteObjects);
  ~UiRenderer();
  void render(World& world, int width, int height, TextureCache& textures, const FontSet& fonts, RenderStats& stats);

  // Text in screen pixels (also used for the ad card).
  void text(const FontSet& fonts, std::string_view s, float sizePx, Rect box, TextAnchor align, bool bold, Color color,
            Color outline, bool wrap = true);

 private:
  void node(World& world, GameObject& object, float scale, TextureCache& textures, const FontSet& fonts,
            RenderStats& stats);
  void image(World& world, GameObject& object, UIImage& img, Rect r, float scale, TextureCache& textures);
  void adCard(World& world, int width, int height, TextureCache& textures, const FontSet& fonts);
  // What the app asks to be drawn over the game's own screens (the replay's badge).
  void presentation(World& world, int width, int height, TextureCache& textures, const FontSet& fonts);
  // mode: 0 picture, 1 rounded flat, 2 panel, 3 button, 4 text, 5 pressed button, 6 flat colours
  void quad(GLuint texture, Rect r, Vec2 uv0, Vec2 uv1, Color c, Color c2, float p0, float p1, float p2, int mode,
            GLuint sampler = 0);
  void shape(GLuint white, Rect r, Color c, float radius, int mode);
  // How far inside its rectangle a shape's look stops changing (kUiFragmentBody): `edge` pixels
  // from every side, `top` from the top (a panel's shadow lies 6 pixels low and fades out over 4
  // more: it changes nothing only 10 pixels below the top), and clear of the corners' squares of
  // the corner radius plus `edge` (plus `sideTop` more at the top of the sides, the shadow's
  // corners).
  struct FlatInside {
    float edge, top, sideTop;
  };
  // Pixels round a shape's rectangle that its quads cover: left and right, below, above.
  struct ShapeReach {
    float side, bottom, top;
  };
  // A flat shape or panel whose inside is far enough from its edges: see shape().
  void shapeAroundFlat(GLuint white, Rect r, Color c, float radius, int mode, const ShapeReach& reach,
                       const FlatInside& in, float corner);
  // quad() with the screens' fade already applied to c (bottom edge), cTop (top edge) and c2.
  // sampler: 0 for the texture's own filtering, or magnifying_.
  void fadedQuad(GLuint texture, Rect r, Vec2 uv0, Vec2 uv1, Color c, Color cTop, Color c2, float p0, float p1,
                 float p2, int mode, GLuint sampler = 0);
  // Uploads the frame's quads at once and draws them in order, a draw per run of one kind and
  // texture.
  void drawAll();

  float fade_ = 1;  // alpha factor of the screens being drawn
  float fps_ = 0;   // the readout's smoothed frame rate
  std::vector<GLuint> programs_;
  std::vector<GLint> projections_, textures_;
  // Reads level 0 alone, filtered, for a picture that no pixel shows smaller than its texels: the
  // same pixels as the picture's mipmapped filtering, which magnifies there, without the level of
  // detail that a software GPU works out for every block of pixels.
  GLuint magnifying_ = 0;
  struct Draw {
    int kind;  // shaders::kUiKinds
    GLuint texture, sampler;
    int first, count;  // vertices
  };
  DynamicBuffer buffer_;
  std::vector<float> vertices_;  // the frame's quads, drawn together at the end
  std::vector<Draw> draws_;
  int drawCalls_ = 0;
};

}  // namespace lr::gfx
