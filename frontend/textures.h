// Procedural textures, made by name (platform/render.h Texture::name) when a material or UI image
// first uses them. Pure CPU work; the renderer uploads the pictures.
//
// Surface textures of the 3D world ("road", "grass", "sand", "concrete", "windows") are light
// patterns that the material colour tints: a road material of colour (0.3, 0.3, 0.32) with the
// "road" texture is dark asphalt. Painted parts of a surface (lane markings, lit windows) carry
// alpha below 1 in the picture and are drawn untinted, so the markings stay white on any asphalt.
// A Texture's tint multiplies the surface pattern too.
//
// Pictures for the screen ("pedalGas", "pauseIcon", "logo", ...) are in their own colours, with
// alpha as transparency; a UI image's colour multiplies them. "roundedPanel", "buttonNormal" and
// "buttonPressed" are drawn by the UI renderer as shapes at the element's pixel size (so corners
// never stretch); their pictures here serve 3D materials.
//
// Unknown names give nothing (the caller draws plain white and says so once in the log).
//
// The build paints every named texture once, untinted, into a baked file (app/bake, "textures.bake"
// in the build's baked/ folder); once a start uses that file, an untinted texture is read from it
// instead of being painted. Tinted ones are painted as before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace lr::gfx {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes per pixel
  std::uint8_t* pixel(int x, int y) { return &rgba[static_cast<std::size_t>((y * width + x) * 4)]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[static_cast<std::size_t>((y * width + x) * 4)];
  }
};

// How the 3D shader reads a texture.
enum class SurfaceKind { Picture, Surface };

struct ProceduralTexture {
  Image image;
  SurfaceKind kind = SurfaceKind::Picture;
  bool repeat = true;  // tiles (surfaces) or clamps (pictures)
};

// The picture for a name, tinted; false when the name is not a known procedural texture.
bool makeProceduralTexture(std::string_view name, Color tint, ProceduralTexture& out);
// The same, always painted (never read from the bake).
bool paintProceduralTexture(std::string_view name, Color tint, ProceduralTexture& out);
// Every name of a procedural texture, sorted.
std::vector<std::string> proceduralTextureNames();

// Paints every texture untinted into `file` (replaced whole); false with `error` set on failure.
bool bakeTextures(const std::filesystem::path& file, std::string& error);
// Reads untinted textures from a baked file from now on. False, with `error` naming the file and
// what is wrong, when it is missing or not a whole texture bake; textures are then painted.
bool useBakedTextures(const std::filesystem::path& file, std::string& error);
void stopUsingBakedTextures();
// The baked picture of an untinted texture; false when no bake in use holds it.
bool readBakedTexture(std::string_view name, ProceduralTexture& out);

// True when some texel's alpha (RGBA8 pixels) is under one half: a picture on an opaque surface is cut out
// there (the mesh shader discards it). Filtering and mipmaps only average texels, so a picture without such a
// texel is never cut out at any distance, and is drawn by the shader that cannot discard.
bool hasCutOut(const std::vector<std::uint8_t>& rgba);

// A 4 x 4 white picture (materials without a texture, unknown names).
Image whiteImage();

// The next smaller level of a mipmap chain: half the size in each direction (at least 1 pixel),
// each pixel the rounded mean of the 2 x 2 block it covers. An odd last column or row joins the
// block before it, so no edge pixel is lost. The renderer uploads the whole chain itself rather
// than asking the driver for it: a software driver compiles a blitting shader for that on the
// first texture, which was a tenth of the start to the splash.
Image halveImage(const Image& image);

// The UI draws these names as shapes rather than pictures.
enum class UiShape { None, Panel, Button, ButtonPressed };
UiShape uiShapeOf(std::string_view name);

}  // namespace lr::gfx
