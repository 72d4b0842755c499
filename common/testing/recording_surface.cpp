/*
 * Stands in for a real drawing area by recording drawing, pen and font calls as lines of text
 * while tracking the current position. MoveTo and the size setters leave no line, so a move shows
 * up only in the coordinates of what is drawn from there. Text is measured by a fixed formula
 * instead of a real font, which makes layouts computed from it the same on every machine.
 */
#include "common/testing/recording_surface.h"

#include <algorithm>
#include <charconv>

namespace qor8 {
namespace {

// Gives the shortest text that reads back as the same double, whatever the locale: 0.1 stays
// "0.1", while 100000 becomes "1e+05". 64 characters are ample for that form.
std::string Num(double v) {
  if (v == 0.0) v = 0.0;  // no "-0"
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

const char* StyleName(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return "SOLID";
    case PenStyle::Dash: return "DASH";
    case PenStyle::Dot: return "DOT";
    case PenStyle::DashDot: return "DASHDOT";
    case PenStyle::DashDotDot: return "DASHDOTDOT";
  }
  return "SOLID";
}

// Characters, not bytes, of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
  // UTF-8 continuation bytes have the top bits 10 and are left out, so "é" (C3 A9) counts once.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string ColorText(Rgb color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "#";
  // High four bits first, two digits a channel: 255, 128, 0 gives "#FF8000".
  for (std::uint8_t v : {color.r, color.g, color.b}) {
    s += kHex[v >> 4];
    s += kHex[v & 15];
  }
  return s;
}

// Sets the inner size too, so a test that wants a border calls SetScaleSize after this, not
// before.
void RecordingSurface::SetSize(double width, double height) {
  width_ = scaleWidth_ = width;
  height_ = scaleHeight_ = height;
}

void RecordingSurface::SetScaleSize(double scaleWidth, double scaleHeight) {
  scaleWidth_ = scaleWidth;
  scaleHeight_ = scaleHeight;
}

std::string RecordingSurface::CallsText() const {
  std::string s;
  for (const auto& call : calls_) s += call + "\n";
  return s;
}

void RecordingSurface::Clear() {
  x_ = y_ = 0;
  Record("CLEAR");
}

void RecordingSurface::SetBackColor(Rgb color) {
  back_ = color;
  Record("BACKCOLOR " + ColorText(color));
}

void RecordingSurface::SetForeColor(Rgb color) {
  fore_ = color;
  Record("FORECOLOR " + ColorText(color));
}

void RecordingSurface::SetDrawWidth(int width) {
  drawWidth_ = width;
  Record("DRAWWIDTH " + std::to_string(width));
}

void RecordingSurface::SetDrawStyle(PenStyle style) {
  style_ = style;
  Record(std::string("DRAWSTYLE ") + StyleName(style));
}

void RecordingSurface::SetFontName(const std::string& name) {
  fontName_ = name;
  Record("FONTNAME " + name);
}

void RecordingSurface::SetFontSize(double points) {
  fontSize_ = points;
  Record("FONTSIZE " + Num(points));
}

void RecordingSurface::SetFontBold(bool bold) {
  bold_ = bold;
  Record(std::string("FONTBOLD ") + (bold ? "1" : "0"));
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, Rgb color) {
  Record("LINE " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " +
         ColorText(color));
  // LineTo starts from this position, so after a line to 100,50 the next LineTo begins there.
  x_ = x2;
  y_ = y2;
}

void RecordingSurface::Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) {
  Record(std::string(filled ? "BOXF " : "BOX ") + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " +
         Num(y2) + " " + ColorText(color));
  x_ = x2;
  y_ = y2;
}

void RecordingSurface::Point(double x, double y, Rgb color) {
  Record("POINT " + Num(x) + " " + Num(y) + " " + ColorText(color));
  x_ = x;
  y_ = y;
}

void RecordingSurface::Print(const std::string& text) {
  // Recorded before the position moves, so the line holds where the text starts. At 10 points, one
  // line printed at 500,0 leaves the position at 0,240: x returns to 0, not to 500.
  Record("PRINT " + Num(x_) + " " + Num(y_) + " " + ColorText(fore_) + " " + text);
  x_ = 0;
  y_ += TextHeight(text);
}

void RecordingSurface::MoveTo(double x, double y) {
  x_ = x;
  y_ = y;
}

double RecordingSurface::TextWidth(const std::string& text) const {
  // The widest line of a multi-line text.
  std::size_t widest = 0, start = 0;
  for (;;) {
    const auto end = text.find('\n', start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    widest = std::max(widest, CharacterCount(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A point is 20 twips and a character counts as 0.6 of the font size: "ab\nabcd" at 10 points is
  // 4 * 10 * 20 * 0.6 = 480 wide.
  return static_cast<double>(widest) * fontSize_ * 20.0 * 0.6;
}

double RecordingSurface::TextHeight(const std::string& text) const {
  // An empty text is one line high, and a trailing line feed adds a line: "a\n" at 10 points is
  // 480 high.
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  return static_cast<double>(lines) * fontSize_ * 20.0 * 1.2;
}

}  // namespace qor8
