// OpenGL ES 3.0 for the renderer: the one header that includes GL, and the few helpers every
// drawing part shares (shader programs, textures, buffers). Only calls that WebGL 2 also has.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <vector>

namespace lr::gfx {

struct ProgramSource {
  const char* name;  // for the error message ("mesh program: ...")
  const char* vertex;
  const char* fragment;
};

// Builds every program of the list in one go: all shaders are compiled first, then all programs
// linked, and only then are the results asked for, so that a driver that compiles in the
// background (KHR_parallel_shader_compile, or any that defers the work) does them all at once
// instead of waiting on each in turn. `out` gets one program per source; on failure every program
// is deleted, `out` is empty and `error` names the program and the driver's message.
bool buildPrograms(const std::vector<ProgramSource>& sources, std::vector<GLuint>& out, std::string& error);

// Uploads an RGBA8 picture (rows from the top) with mipmaps; repeat or clamp at the edges.
GLuint uploadTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps = true);

// The name of a GL error code ("GL_INVALID_ENUM").
const char* glErrorName(GLenum code);

// Every pending GL error, as "GL_INVALID_VALUE, ..."; empty when there is none.
std::string drainGlErrors();

// A vertex buffer with its vertex array, filled anew every frame (trails, particles, UI).
class DynamicBuffer {
 public:
  DynamicBuffer() = default;
  DynamicBuffer(const DynamicBuffer&) = delete;
  DynamicBuffer& operator=(const DynamicBuffer&) = delete;
  ~DynamicBuffer();
  // Attribute layout: counts of floats per attribute, locations 0, 1, ...
  void create(const std::vector<int>& floatsPerAttribute);
  // Uploads and binds; returns the vertex count.
  int upload(const std::vector<float>& data);
  void bind() const;
  int floatsPerVertex() const { return stride_; }
  // Drops the GL objects: deleted when the context still lives, forgotten when it was lost.
  void release(bool deleteObjects);

 private:
  GLuint vao_ = 0, vbo_ = 0;
  int stride_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace lr::gfx
