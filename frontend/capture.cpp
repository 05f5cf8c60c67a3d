/*
 * Reads a drawn frame back from OpenGL and saves pictures as PNG files. The two functions meet
 * only in the pixel layout they share: four bytes per pixel, no gaps between rows, top row first.
 * Reading flips the rows into that order, and writing refuses a buffer whose size does not fit it.
 * Writing reports each failure through its error string and a false result.
 */
#include "frontend/capture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
  // A larger alignment set elsewhere could pad the rows beyond the size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // OpenGL delivers the bottom row first: with height 3, row 0 here comes from row 2 there.
  for (int y = 0; y < height; ++y)
    std::copy_n(
        bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row), row,
        topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
  // The window has no use for alpha; a picture file with holes in it would be confusing.
  for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // The encoder gets no buffer length, so a short buffer would be read past its end.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no picture to write to " + file.string();
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Encoded in memory and written here: stb's own file writer does not check its writes, so a
  // full disk would pass for a saved picture.
  int size = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  if (!png) {
    error = "cannot encode the picture " + file.string();
    return false;
  }
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (!out) {
    error = "cannot write the picture " + file.string() + " (" + std::strerror(errno) + ")";
    STBIW_FREE(png);
    return false;
  }
  const bool written =
      std::fwrite(png, 1, static_cast<std::size_t>(size), out) == static_cast<std::size_t>(size);
  // Saved at once, since the calls below may change errno.
  int writeError = written ? 0 : errno;
  STBIW_FREE(png);
  // Closing flushes buffered bytes, so a full disk may show up only here.
  if (std::fclose(out) != 0 && written) writeError = errno;
  if (!written || writeError != 0) {
    error = "writing the picture " + file.string() + " failed (" +
            std::strerror(writeError ? writeError : EIO) + ")";
    return false;
  }
  return true;
}

}  // namespace lr::gfx
