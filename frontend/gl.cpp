/*
 * Wraps the GL calls for building programs, uploading textures, reading errors and streaming
 * vertices. Failures in program building come back as 0 with a text, and the partly built objects
 * are deleted on the way out. A DynamicBuffer needs create before upload, since create fixes the
 * layout that upload uses to count vertices. All of it works on the current GL context and leaves
 * some bindings changed.
 */
#include "frontend/gl.h"

namespace lr::gfx {

namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    // The array starts zeroed and its last byte is held back, so the log always ends in a
    // terminator.
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion and lives until the program is
  // deleted, so these calls also cover the failure path below.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// The new texture stays bound to the active texture unit, and the unpack alignment of 1 stays set
// for later uploads.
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
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps; without this line a texture that has none
    // would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return tex;
}

const char* glErrorName(GLenum code) {
  switch (code) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error";
  }
}

std::string drainGlErrors() {
  std::string out;
  // Each glGetError call returns and clears one flag, hence the loop. The limit ends it even if GL
  // keeps reporting errors.
  for (int i = 0; i < 32; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (!out.empty()) out += ", ";
    out += glErrorName(e);
  }
  return out;
}

// Needs the GL context still current; a buffer that was never created has zero names and makes no
// GL calls.
DynamicBuffer::~DynamicBuffer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void DynamicBuffer::create(const std::vector<int>& floatsPerAttribute) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer must be bound before the attribute calls, because each records the buffer bound at
  // that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  stride_ = 0;
  for (int n : floatsPerAttribute) stride_ += n;
  int offset = 0;
  for (std::size_t i = 0; i < floatsPerAttribute.size(); ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(i));
    // Stride and offsets are in bytes: counts of 3, 2 and 4 give a stride of 36 and offsets 0, 12
    // and 20.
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
    // Doubling leaves room to grow: 1000 bytes reserve 2000, and storage is reallocated only when
    // an upload exceeds that. It never shrinks.
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
  // Floats divided by the stride: 54 floats at 9 per vertex give 6 vertices. Before create the
  // stride is 0 and so is the result.
  return stride_ > 0 ? static_cast<int>(data.size()) / stride_ : 0;
}

void DynamicBuffer::bind() const { glBindVertexArray(vao_); }

}  // namespace lr::gfx
