#pragma once
// A persistent picture box: a Surface on a kept image that the widget shows. What is drawn
// stays until Clear(); the widget only copies the kept image to the screen when painted.
// Sizes and positions are in twips by the screen's logical resolution (twips = pixels * 1440
// / dpi), measured inside a sunken frame of two pixels.

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>

#include "common/surface.h"
#include "common/ui/surface_pen.h"

namespace qor8 {

class PictureBox : public QFrame, public PenSurface {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  double Width() const override;
  double Height() const override;
  double ScaleWidth() const override;
  double ScaleHeight() const override;

  void Clear() override;
  // A new back colour erases the picture, as a picture box does.
  void SetBackColor(Rgb color) override;
  Rgb BackColor() const { return pen_.backColor; }

  void Line(double x1, double y1, double x2, double y2, Rgb color) override;
  void Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) override;
  void Point(double x, double y, Rgb color) override;
  // After the text the position goes to the left edge (x = 0) one text height lower.
  void Print(const std::string& text) override;


  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;

  // Replaces the picture with the image in the file, drawn at the top left on the back
  // colour; later drawing goes on top of it. Missing file: error 53; not a picture: 481.
  void LoadPicture(const QString& path);
  // Saves the visible picture as a BMP file whatever the name says. A name that is empty or
  // holds '*' or '?': 52; missing folder: 76; no permission: 70; other failures: 75.
  // The file is written whole or not at all.
  void SavePicture(const QString& path) const;

  // The kept picture (inner area, one pixel per device pixel).
  const QImage& Image() const {
    FitImage();
    EndPainting();
    return image_;
  }

  double TwipsPerPixelX() const;
  double TwipsPerPixelY() const;

 signals:
  // A mouse button went down on the picture: button 1 left, 2 right, 4 middle; position in
  // twips of the inner area.
  void MouseDown(int button, double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPointF ToPixels(double x, double y) const;
  // Keeps the image the size of the inner area (a hidden widget gets no resize events).
  void FitImage() const;
  void Changed();
  // One painter stays open on the image across drawing calls (opening one per line costs
  // more than the line); it is ended before the image is shown, saved, resized or filled.
  QPainter& ImagePainter();
  void EndPainting() const;
  void ForgetResolution();

  mutable QImage image_;
  mutable std::unique_ptr<QPainter> painter_;
  mutable double twipsPerPixelX_ = 0;
  mutable double twipsPerPixelY_ = 0;
};

}  // namespace qor8
