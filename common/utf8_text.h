#pragma once
// UTF-8 texts cut by characters, never in the middle of one.

#include <cstddef>
#include <string_view>

namespace qor8 {

// The first `count` characters of a UTF-8 text (never cutting a character in two). Looks at no
// more of the text than it keeps.
inline std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

}  // namespace qor8
