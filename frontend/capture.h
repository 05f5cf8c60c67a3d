// Pictures of the window: reading the drawn frame back and writing it as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lr::gfx {

// The current framebuffer's pixels, RGBA8, rows from the top; call after drawing, before the
// buffers are swapped.
std::vector<std::uint8_t> readFramebuffer(int width, int height);

// Writes RGBA8 pixels (rows from the top) as a PNG file, creating its folder. False with `error`
// naming the file when it cannot be written.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace lr::gfx
