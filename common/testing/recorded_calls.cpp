/*
 * Turns the text lines a RecordingSurface keeps for its drawing calls back into structures,
 * rounded text or counts. The parsing relies on the field order the surface writes: the call's
 * name, its numbers, the colour and, for PRINT, the text last. A change to that format has to be
 * made on both sides.
 */
#include "common/testing/recorded_calls.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/number_format.h"

namespace qor8::testing {

std::vector<RecordedLine> LinesOf(const RecordingSurface& surface, const std::string& color) {
  std::vector<RecordedLine> lines;
  for (const auto& call : surface.Calls()) {
    if (call.rfind("LINE ", 0) != 0) continue;
    std::istringstream in(call.substr(5));
    RecordedLine l{};
    in >> l.x1 >> l.y1 >> l.x2 >> l.y2 >> l.color;
    if (color.empty() || l.color == color) lines.push_back(l);
  }
  return lines;
}

std::string RoundedCallsText(const RecordingSurface& surface) {
  std::string text;
  for (const auto& call : surface.Calls()) {
    std::istringstream in(call);
    std::string token, line;
    // Drawing calls hold numbers; PRINT's text after its position and colour stays as it is.
    const bool print = call.rfind("PRINT ", 0) == 0;
    int field = 0;
    while (in >> token) {
      if (!line.empty()) line += ' ';
      // Field 0 is the name, 1 and 2 the position and 3 the colour, so from field 4 on digits in
      // the printed text are not rounded.
      if (print && field == 4) {
        std::string rest;
        std::getline(in, rest);
        line += token + rest;
        break;
      }
      if (field > 0 && IsNumericText(token)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", std::stod(token) + 0.0);
        // A value such as -0.004 prints as "-0.00"; dropping the sign keeps tiny differences
        // around zero out of the golden text.
        token = std::string(buf) == "-0.00" ? "0.00" : buf;
      }
      line += token;
      ++field;
    }
    text += line + "\n";
  }
  return text;
}

int CountCalls(const RecordingSurface& surface, const std::string& prefix) {
  int n = 0;
  // Matches at the start only. "BOX" counts filled boxes (BOXF) as well, "BOX " just the outlines.
  for (const auto& call : surface.Calls()) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

std::vector<PrintedText> PrintedTexts(const RecordingSurface& surface) {
  std::vector<PrintedText> texts;
  for (const auto& call : surface.Calls()) {
    if (call.rfind("PRINT ", 0) != 0) continue;
    // "PRINT x y #RRGGBB text"
    std::istringstream in(call.substr(6));
    PrintedText t{};
    in >> t.x >> t.y >> t.color;
    std::size_t at = 6;
    // Steps past three spaces: in "PRINT 0 240 #000000 a b" the index goes 6, 8, 12, 20. Cutting
    // there keeps leading spaces of the text, which >> would skip.
    for (int field = 0; field < 3; ++field) at = call.find(' ', at) + 1;
    t.text = call.substr(at);
    texts.push_back(t);
  }
  return texts;
}

}  // namespace qor8::testing
