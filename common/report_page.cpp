#include "common/report_page.h"

#include "common/checked.h"

namespace qor8 {

PageSize ReadPageSize(const Surface& page) {
  return PageSize{CInt(page.ScaleWidth()), CInt(page.ScaleHeight())};
}

Rgb PrintColor(int printColorMode, int n) { return PaletteColor(printColorMode == 2 ? n : 0); }

}  // namespace qor8
