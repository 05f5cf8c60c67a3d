/*
 * Turns shader sources into linked programs, pictures into textures and float lists into vertex
 * buffers, and gathers pending GL errors as text. The free functions share no state beyond what
 * they leave bound in GL, while DynamicBuffer owns its GL objects. A buffer goes through create,
 * then upload for each new set of vertices, then release, after which create may start it again.
 */
#include "frontend/gl.h"

#include <cstdint>
#include <utility>

#include "frontend/textures.h"

namespace lr::gfx {

// The text in error doubles as the failure flag, so it must come in empty: otherwise the checks
// are skipped and the programs deleted. On success out[i] belongs to sources[i].
bool buildPrograms(const std::vector<ProgramSource>& sources, std::vector<GLuint>& out, std::string& error) {
  out.clear();
  struct Pending {
    GLuint vs = 0, fs = 0, program = 0;
  };
  std::vector<Pending> pending(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    pending[i].vs = glCreateShader(GL_VERTEX_SHADER);
    pending[i].fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(pending[i].vs, 1, &sources[i].vertex, nullptr);
    glShaderSource(pending[i].fs, 1, &sources[i].fragment, nullptr);
    glCompileShader(pending[i].vs);
    glCompileShader(pending[i].fs);
  }
  for (Pending& p : pending) {
    p.program = glCreateProgram();
    glAttachShader(p.program, p.vs);
    glAttachShader(p.program, p.fs);
    glLinkProgram(p.program);
  }
  // The first question about a result waits for it; by now every job has been handed over.
  for (std::size_t i = 0; i < pending.size() && error.empty(); ++i) {
    GLint ok = 0;
    glGetProgramiv(pending[i].program, GL_LINK_STATUS, &ok);
    if (ok) continue;
    char log[2048] = {};
    // A shader that did not compile also makes the link fail, so the shaders are asked first for
    // the real cause.
    for (auto [shader, kind] :
         {std::pair{pending[i].vs, "vertex shader: "}, std::pair{pending[i].fs, "fragment shader: "}}) {
      GLint compiled = 0;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
      if (compiled) continue;
      glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
      error = std::string(sources[i].name) + " program: " + kind + log;
      break;
    }
    if (error.empty()) {
      glGetProgramInfoLog(pending[i].program, sizeof log - 1, nullptr, log);
      error = std::string(sources[i].name) + " program: link: " + log;
    }
  }
  // Every program is linked by now. The driver's GLSL compiler keeps the code of the language's
  // built-in functions, built for the first shader, until told the compiler is not needed: 6.5 MB
  // on Mesa. A later build (after a lost context) builds it again.
  glReleaseShaderCompiler();
  for (Pending& p : pending) {
    // A shader still attached to a program is only marked here; GL frees it once that program is
    // deleted.
    glDeleteShader(p.vs);
    glDeleteShader(p.fs);
    if (!error.empty())
      glDeleteProgram(p.program);
    else
      out.push_back(p.program);
  }
  return error.empty();
}

// The new texture stays bound to GL_TEXTURE_2D. With mipmaps, rgba must point to width * height *
// 4 bytes, as they are copied to make the smaller levels.
GLuint uploadTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps && (width > 1 || height > 1)) {
    // The smaller levels are made here (textures.h, halveImage), not by glGenerateMipmap.
    Image level{width, height, {}};
    const auto* bytes = static_cast<const std::uint8_t*>(rgba);
    level.rgba.assign(bytes, bytes + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The levels must reach 1x1: with one absent, the texture is incomplete under a mipmap filter
    // and samples as black.
    for (GLint n = 1; level.width > 1 || level.height > 1; ++n) {
      level = halveImage(level);
      glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter reads mipmaps, so a single-level texture needs this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return tex;
}

const char* glErrorName(GLenum code) {
  switch (code) {
    case GL_NO_ERROR:
      return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "GL error";
  }
}

std::string drainGlErrors() {
  std::string out;
  // The cap ends the loop even if glGetError never returns GL_NO_ERROR.
  for (int i = 0; i < 32; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (!out.empty()) out += ", ";
    out += glErrorName(e);
  }
  return out;
}

DynamicBuffer::~DynamicBuffer() { release(true); }

// After release(false) for a lost context the zeroed names leave the destructor nothing to delete.
// Zero capacity makes the next upload allocate storage anew.
void DynamicBuffer::release(bool deleteObjects) {
  if (deleteObjects) {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
  }
  vbo_ = vao_ = 0;
  capacity_ = 0;
}

void DynamicBuffer::create(const std::vector<int>& floatsPerAttribute) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  stride_ = 0;
  for (int n : floatsPerAttribute) stride_ += n;
  int offset = 0;
  for (std::size_t i = 0; i < floatsPerAttribute.size(); ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(i));
    // This ties the buffer bound now to the vertex array. For counts {2, 4} the stride is 6
    // floats, 24 bytes, and attribute 1 starts at byte 8.
    glVertexAttribPointer(static_cast<GLuint>(i), floatsPerAttribute[i], GL_FLOAT, GL_FALSE,
                          stride_ * static_cast<GLsizei>(sizeof(float)),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) * sizeof(float)));
    offset += floatsPerAttribute[i];
  }
  glBindVertexArray(0);
}

int DynamicBuffer::upload(const std::vector<float>& data) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = data.size() * sizeof(float);
  if (bytes > capacity_) {
    // Twice the need is reserved so that growing data seldom reallocates: 100 bytes reserve 200,
    // and a later 150 fits.
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
  // 12 floats with a stride of 6 are 2 vertices; stride 0, before create, gives 0.
  return stride_ > 0 ? static_cast<int>(data.size()) / stride_ : 0;
}

void DynamicBuffer::bind() const { glBindVertexArray(vao_); }

}  // namespace lr::gfx
