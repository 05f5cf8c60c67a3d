/*
 * Derives a material's draw flags from its alpha, name, floats and emissive flag. A lit brake
 * light wins over plain emissive and glows more strongly, 1.4 against 0.15.
 */
#include "frontend/material_look.h"

#include <cctype>
#include <string>

namespace lr::gfx {

namespace {
// Only the text is lowered, so word must be given in lower case.
bool containsNoCase(const std::string& text, const char* word) {
  const std::size_t n = std::char_traits<char>::length(word);
  for (std::size_t i = 0; i + n <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k]) ++k;
    if (k == n) return true;
  }
  return false;
}
}  // namespace

MaterialLook lookOf(const Material& m) {
  MaterialLook look;
  look.transparent = m.color().a < 0.999f;
  const auto& floats = m.floats();
  const auto it = floats.find("_Metallic");
  // A material without the float never counts as a lit brake light.
  const bool brakeLightOn = it != floats.end() && it->second == 0 && containsNoCase(m.name(), "tail");
  if (brakeLightOn) {
    look.unlit = true;
    look.glow = 1.4f;
  } else if (m.emissive) {
    look.unlit = true;
    look.glow = 0.15f;
  }
  return look;
}

}  // namespace lr::gfx
