// Draws one frame of a World with OpenGL ES 3.0: for each camera (by depth) the sky, every shown
// renderer's meshes with their materials, blob shadows, trails, particles and 3D text; then the
// screen canvases and the local ad provider's card on top. The window sets it as the world's
// render hook; it needs a current GL context from init() on.
#pragma once

#include <memory>
#include <string>

namespace lr {
class World;
}

namespace lr::gfx {

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshesDrawn = 0;   // renderers that passed the view test
  int meshesCached = 0;  // distinct meshes on the GPU
  int uiElements = 0;
};

class FrameRenderer {
 public:
  FrameRenderer();
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Builds the programs and bakes the fonts. False with `error` set when a program does not build;
  // a missing font is not fatal (text is not drawn, and the world's log says why once).
  bool init(std::string& error);
  // Draws into the current framebuffer of the given size (pixels).
  void render(World& world, int width, int height);
  const RenderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lr::gfx
