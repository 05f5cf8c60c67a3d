// Draws one frame of a World with OpenGL ES 3.0: for each camera (by depth) every shown renderer's
// meshes with their materials (copies of a mesh with the same materials in one instanced draw),
// the sky, blob shadows, trails, see-through meshes, 3D text and particles, into a picture of the
// scene at the quality's resolution scale, stretched over the screen; then the screen canvases
// and the local ad provider's card on top at the screen's full resolution. The window sets it as
// the world's render hook; it needs a current GL context from init() on.
//
// Every GL object the renderer owns (programs, buffers, meshes, textures, font atlases, the sky
// panorama, the scene's picture) is made by one path, rebuildGpuResources(), which init() takes
// too; a browser that loses its WebGL context takes it again once the context is back.
#pragma once

#include <memory>
#include <string>

#include "frontend/render_quality.h"

namespace lr {
class World;
}

namespace lr::gfx {

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshesDrawn = 0;   // renderers that passed the view test
  int meshesCached = 0;  // distinct meshes on the GPU
  int batches = 0;       // instanced draws of opaque meshes (one per mesh and materials)
  int vertices = 0;      // mesh vertices shaded (each copy's own)
  int uiElements = 0;
  float sceneScale = 1;                 // the scene's picture, relative to the screen in each direction
  int sceneWidth = 0, sceneHeight = 0;  // its pixels
};

class FrameRenderer {
 public:
  FrameRenderer();
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Bakes the fonts (once) and builds every GL resource. False with `error` set when a program
  // does not build; a missing font is not fatal (text is not drawn, and the world's log says why
  // once).
  bool init(std::string& error);
  // Draws into the default framebuffer of the given size (pixels). Draws nothing while the
  // context is lost.
  void render(World& world, int width, int height);
  const RenderStats& stats() const;

  // The scene's resolution: a fixed scale, or Auto (see AutoScale). May change at any time.
  void setQuality(Quality quality);
  Quality quality() const;
  // The scale the next frame is drawn at.
  float sceneScale() const;
  // The real time the last frame took, seconds (Auto learns from it; ignored otherwise).
  void addFrameTime(double seconds);
  // A browser page: its own pixels per CSS pixel (devicePixelRatio, capped), and the density its
  // canvas should have (see PageDensity: lower only under Auto, once every scene scale is too
  // slow). A window has no such choice and never sets it: the density stays 1.
  void setFullPageDensity(float density);
  float pageDensity() const;

  // The context is gone (a browser's webglcontextlost): every GL name is forgotten, never
  // deleted, and nothing is drawn until rebuildGpuResources() succeeds.
  void loseContext();
  bool isContextLost() const;
  // Makes every GL resource anew: programs, buffers, font atlases, the sky and the scene's
  // picture at once, textures and meshes as they are next drawn (their sources stay on the CPU).
  // When the context still lives, the old objects are deleted first. False with `error` set when
  // a program does not build (the renderer then stays lost).
  bool rebuildGpuResources(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lr::gfx
