/*
 * Looks up one of sixteen fixed colours by number; an index outside 0 to 15 gives a default Rgb
 * instead of a read past the table.
 */
#include "common/surface.h"

namespace qor8 {

Rgb PaletteColor(int index) {
  static constexpr Rgb kPalette[16] = {
      {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
      {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
      {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
      {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  if (index < 0 || index > 15) return {};
  return kPalette[index];
}

}  // namespace qor8
