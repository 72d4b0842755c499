#pragma once
// A Surface for tests that keeps the list of drawing calls as text lines, e.g.
//   "LINE 0 0 100 200 #008080", "POINT 5 7 #FF0000", "PRINT 0 0 #000000 Freq",
//   "BOX 0 0 10 10 #000000" ("BOXF" when filled), "CLEAR", "FORECOLOR #00FF00",
//   "BACKCOLOR #000000", "DRAWWIDTH 2", "DRAWSTYLE DASHDOT", "FONTNAME Arial",
//   "FONTSIZE 8.25", "FONTBOLD 1".
// Numbers are written in their shortest form, colours as #RRGGBB. Moving the current position
// is not a drawing call and is not recorded; PRINT carries the position it printed at.
// Text is measured by a fixed-width rule: each character is 0.6 em wide and each line 1.2 em
// high, an em being the font size in twips (points x 20).

#include <string>
#include <vector>

#include "common/surface.h"

namespace qor8 {

class RecordingSurface : public Surface {
 public:
  explicit RecordingSurface(double width = 12000, double height = 8000)
      : width_(width), height_(height), scaleWidth_(width), scaleHeight_(height) {}

  // Outer size; the inner size follows unless set on its own afterwards.
  void SetSize(double width, double height);
  void SetScaleSize(double scaleWidth, double scaleHeight);

  const std::vector<std::string>& Calls() const { return calls_; }
  // The calls joined by line feeds, each line ended (for golden-file comparison).
  std::string CallsText() const;
  void ForgetCalls() { calls_.clear(); }

  Rgb BackColor() const { return back_; }
  int DrawWidth() const { return drawWidth_; }
  PenStyle DrawStyle() const { return style_; }
  double FontSize() const { return fontSize_; }
  bool FontBold() const { return bold_; }
  const std::string& FontName() const { return fontName_; }

  double Width() const override { return width_; }
  double Height() const override { return height_; }
  double ScaleWidth() const override { return scaleWidth_; }
  double ScaleHeight() const override { return scaleHeight_; }

  void Clear() override;
  void SetBackColor(Rgb color) override;
  void SetForeColor(Rgb color) override;
  Rgb ForeColor() const override { return fore_; }
  void SetDrawWidth(int width) override;
  void SetDrawStyle(PenStyle style) override;
  void SetFontName(const std::string& name) override;
  void SetFontSize(double points) override;
  void SetFontBold(bool bold) override;

  void Line(double x1, double y1, double x2, double y2, Rgb color) override;
  void Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) override;
  void Point(double x, double y, Rgb color) override;
  void Print(const std::string& text) override;

  double CurrentX() const override { return x_; }
  double CurrentY() const override { return y_; }
  void MoveTo(double x, double y) override;

  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;

 private:
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  double width_, height_, scaleWidth_, scaleHeight_;
  double x_ = 0, y_ = 0;
  Rgb back_{255, 255, 255};
  Rgb fore_{0, 0, 0};
  int drawWidth_ = 1;
  PenStyle style_ = PenStyle::Solid;
  std::string fontName_ = "Arial";
  double fontSize_ = 8.25;
  bool bold_ = false;
  std::vector<std::string> calls_;
};

// "#RRGGBB".
std::string ColorText(Rgb color);

}  // namespace qor8
