/*
 * Reads the drawn frame into memory and writes such pixels as a PNG through stb. The result of
 * readFramebuffer can go straight to writePng with the same width and height. The define makes
 * this translation unit hold the stb implementation, which may exist only once in the program.
 */
#include "frontend/capture.h"

#include <algorithm>
#include <system_error>

#include "frontend/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if __has_include(<stb/stb_image_write.h>)
#include <stb/stb_image_write.h>
#else
#include <stb_image_write.h>
#endif

namespace lr::gfx {

std::vector<std::uint8_t> readFramebuffer(int width, int height) {
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Rows are packed without padding, as the buffer size assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // OpenGL delivers the bottom row first: with height 3, output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row), row,
                topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
  // The window has no use for alpha; a picture file with holes in it would be confusing.
  for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // The size check also keeps stb from reading past the end of `rgba`.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no picture to write to " + file.string();
    return false;
  }
  std::error_code ec;
  // A failure here is not reported by itself; it shows up as the failed write below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write the picture " + file.string();
    return false;
  }
  return true;
}

}  // namespace lr::gfx
