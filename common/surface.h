#pragma once
// A persistent drawing area in twips (1/1440 inch), origin top left, Y down.
// Lines, points and text stay until the surface is cleared. The pen (colour, width,
// style) and the current position outlive each call, like a picture box or a printer page.

#include <cstdint>
#include <string>

namespace qor8 {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colour of the classic 16-colour palette (index 0 to 15; others give black).
Rgb PaletteColor(int index);

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

class Surface {
 public:
  virtual ~Surface() = default;

  // Outer size and inner (drawable) size, twips.
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;

  // Erases everything drawn and any picture shown under the drawing; the pen and fonts stay,
  // the current position goes back to 0,0.
  virtual void Clear() = 0;

  virtual void SetBackColor(Rgb color) = 0;
  virtual void SetForeColor(Rgb color) = 0;
  virtual Rgb ForeColor() const = 0;
  virtual void SetDrawWidth(int width) = 0;
  virtual void SetDrawStyle(PenStyle style) = 0;
  virtual void SetFontName(const std::string& name) = 0;
  virtual void SetFontSize(double points) = 0;
  virtual void SetFontBold(bool bold) = 0;

  // A line in the given colour; the current position moves to (x2, y2).
  virtual void Line(double x1, double y1, double x2, double y2, Rgb color) = 0;
  // A rectangle outline (filled when asked) in the given colour; position to (x2, y2).
  virtual void Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) = 0;
  // A single point; the current position moves there.
  virtual void Point(double x, double y, Rgb color) = 0;
  // Text in the fore colour with its top left at the current position, transparent
  // background; afterwards the position goes to the start of the next line.
  virtual void Print(const std::string& text) = 0;

  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual void MoveTo(double x, double y) = 0;

  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;

  // Everything drawn since the last Clear() is this picture's background: a surface may keep
  // it and, when exactly the same background is drawn again after a later Clear(), show the
  // kept one instead of drawing it anew. What is seen is the same either way.
  virtual void KeepAsBackground() {}

  // Convenience: a line from the current position.
  void LineTo(double x, double y, Rgb color) { Line(CurrentX(), CurrentY(), x, y, color); }
};

}  // namespace qor8
