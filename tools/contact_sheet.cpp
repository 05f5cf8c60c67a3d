// Lays screenshots side by side on one picture, each scaled to the same height, for looking at a
// screen on many shapes at once (scripts/screenshots --sheets).
//
//   lanerush_contact_sheet OUT.png HEIGHT IN1.png IN2.png ...
//
// Pictures keep their shape; a gap of dark grey separates them. Exits 2 on a bad command line,
// 1 when a picture cannot be read or the sheet cannot be written.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "frontend/capture.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top
};

constexpr int kGap = 12;  // pixels between pictures and around them

// Box filter down (or nearest up) to `height` rows, keeping the aspect ratio.
Picture scaled(const Picture& in, int height) {
  Picture out;
  out.height = height;
  out.width = std::max(1, static_cast<int>(static_cast<long long>(in.width) * height / in.height));
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * in.width / out.width, x1 = std::max(x0 + 1, (x + 1) * in.width / out.width);
      const int y0 = y * in.height / out.height, y1 = std::max(y0 + 1, (y + 1) * in.height / out.height);
      for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx)
            sum += in.rgb[(static_cast<std::size_t>(yy) * in.width + xx) * 3 + c];
        out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3 + c] =
            static_cast<std::uint8_t>(sum / ((y1 - y0) * (x1 - x0)));
      }
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: lanerush_contact_sheet OUT.png HEIGHT IN.png...\n";
    return 2;
  }
  int height = 0;
  const std::string heightText = argv[2];
  auto [end, ec] = std::from_chars(heightText.data(), heightText.data() + heightText.size(), height);
  if (ec != std::errc{} || end != heightText.data() + heightText.size() || height < 16 || height > 4096) {
    std::cerr << "contact_sheet: HEIGHT \"" << heightText << "\" is not a whole number from 16 to 4096\n";
    return 2;
  }
  std::vector<Picture> pictures;
  for (int i = 3; i < argc; ++i) {
    int w = 0, h = 0, channels = 0;
    std::uint8_t* data = stbi_load(argv[i], &w, &h, &channels, 3);
    if (!data) {
      std::cerr << "contact_sheet: cannot read " << argv[i] << ": " << stbi_failure_reason() << '\n';
      return 1;
    }
    Picture p{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 3)};
    stbi_image_free(data);
    pictures.push_back(scaled(p, height));
  }
  int width = kGap;
  for (const Picture& p : pictures) width += p.width + kGap;
  const int sheetHeight = height + 2 * kGap;
  // RGBA, rows from the top, as writePng takes them.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * sheetHeight * 4, 40);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  int left = kGap;
  for (const Picture& p : pictures) {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int row = kGap + y;
        std::uint8_t* to = &rgba[(static_cast<std::size_t>(row) * width + left + x) * 4];
        const std::uint8_t* from = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
        to[0] = from[0], to[1] = from[1], to[2] = from[2];
      }
    left += p.width + kGap;
  }
  std::string error;
  if (!lr::gfx::writePng(argv[1], width, sheetHeight, rgba, error)) {
    std::cerr << "contact_sheet: " << error << '\n';
    return 1;
  }
  return 0;
}
