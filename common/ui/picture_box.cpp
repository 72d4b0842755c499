#include "common/ui/picture_box.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "common/ui/qt_text.h"
#include "common/whole_file.h"

namespace qor8 {

namespace {

constexpr int kFrameWidth = 2;
constexpr int kErrInvalidPicture = 481;

int ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(kFrameWidth);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FitImage();
}

// The resolution is asked of the screen once and kept until the widget is resized, moved or
// shown again (asking on every drawing call costs more than the drawing).
double PictureBox::TwipsPerPixelX() const {
  if (twipsPerPixelX_ <= 0) twipsPerPixelX_ = TwipsPerPixel(logicalDpiX());
  return twipsPerPixelX_;
}
double PictureBox::TwipsPerPixelY() const {
  if (twipsPerPixelY_ <= 0) twipsPerPixelY_ = TwipsPerPixel(logicalDpiY());
  return twipsPerPixelY_;
}

void PictureBox::ForgetResolution() { twipsPerPixelX_ = twipsPerPixelY_ = 0; }

double PictureBox::Width() const { return width() * TwipsPerPixelX(); }
double PictureBox::Height() const { return height() * TwipsPerPixelY(); }
double PictureBox::ScaleWidth() const { return contentsRect().width() * TwipsPerPixelX(); }
double PictureBox::ScaleHeight() const { return contentsRect().height() * TwipsPerPixelY(); }

QPointF PictureBox::ToPixels(double x, double y) const {
  return {x / TwipsPerPixelX(), y / TwipsPerPixelY()};
}

void PictureBox::FitImage() const {
  const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
  if (image_.size() == size) return;
  EndPainting();
  QImage fitted(size, QImage::Format_RGB32);
  // Text sizes on the image follow the screen's resolution, as on the widget itself.
  fitted.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
  fitted.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
  fitted.fill(ToQColor(pen_.backColor));
  if (!image_.isNull()) {
    QPainter painter(&fitted);
    painter.drawImage(0, 0, image_);
  }
  image_ = std::move(fitted);
}

void PictureBox::Changed() { update(contentsRect()); }

QPainter& PictureBox::ImagePainter() {
  if (painter_) return *painter_;  // a resize ends the painter, so the image still fits
  FitImage();
  painter_ = std::make_unique<QPainter>(&image_);
  return *painter_;
}

void PictureBox::EndPainting() const { painter_.reset(); }

void PictureBox::Clear() {
  FitImage();
  EndPainting();
  image_.fill(ToQColor(pen_.backColor));
  pen_.currentX = 0;
  pen_.currentY = 0;
  Changed();
}

void PictureBox::SetBackColor(Rgb color) {
  pen_.backColor = color;
  Clear();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, Rgb color) {
  QPainter& painter = ImagePainter();
  painter.setPen(MakePen(pen_, color));
  painter.drawLine(ToPixels(x1, y1), ToPixels(x2, y2));
  MoveTo(x2, y2);
  Changed();
}

void PictureBox::Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) {
  QPainter& painter = ImagePainter();
  painter.setBrush(Qt::NoBrush);
  const QRectF rect = QRectF(ToPixels(x1, y1), ToPixels(x2, y2)).normalized();
  if (filled) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(color));
    painter.drawRect(rect.adjusted(0, 0, 1, 1));
  } else {
    painter.setPen(MakePen(pen_, color));
    painter.drawRect(rect);
  }
  MoveTo(x2, y2);
  Changed();
}

void PictureBox::Point(double x, double y, Rgb color) {
  QPainter& painter = ImagePainter();
  SurfacePen solid = pen_;
  solid.drawStyle = PenStyle::Solid;
  painter.setPen(MakePen(solid, color));
  painter.drawPoint(ToPixels(x, y));
  MoveTo(x, y);
  Changed();
}

void PictureBox::Print(const std::string& text) {
  QPainter& painter = ImagePainter();
  const QFont font = MakeFont(pen_);
  painter.setFont(font);
  painter.setPen(ToQColor(pen_.foreColor));
  const QFontMetricsF metrics(font, &image_);
  const QPointF topLeft = ToPixels(pen_.currentX, pen_.currentY);
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), ToQString(text));
  MoveTo(0, pen_.currentY + metrics.height() * TwipsPerPixelY());
  Changed();
}

double PictureBox::TextWidth(const std::string& text) const {
  const QFontMetricsF metrics(MakeFont(pen_), &image_);
  return metrics.horizontalAdvance(ToQString(text)) * TwipsPerPixelX();
}

double PictureBox::TextHeight(const std::string& text) const {
  const QFontMetricsF metrics(MakeFont(pen_), &image_);
  return metrics.height() * TextLineCount(text) * TwipsPerPixelY();
}

void PictureBox::LoadPicture(const QString& path) {
  CheckFileName(ToStdString(path));
  FitImage();
  if (!QFileInfo(path).isFile()) Raise(kErrFileNotFound);
  QImage picture;
  if (!picture.load(path)) throw RunTimeError(kErrInvalidPicture, "Invalid picture");
  EndPainting();
  image_.fill(ToQColor(pen_.backColor));
  ImagePainter().drawImage(0, 0, picture);
  Changed();
}

void PictureBox::SavePicture(const QString& path) const {
  WholeFile file(ToStdString(path));  // name, folder and permission refused before drawing
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  if (!Image().save(&buffer, "BMP")) Raise(kErrPathFileAccess);
  file.Commit(std::string_view(bitmap.constData(), static_cast<std::size_t>(bitmap.size())));
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  FitImage();
  EndPainting();  // what was drawn so far reaches the image before it is shown
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ForgetResolution();
  FitImage();
}

void PictureBox::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  ForgetResolution();
}

void PictureBox::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  ForgetResolution();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  const QPointF inside = event->position() - QPointF(contentsRect().topLeft());
  emit MouseDown(ButtonCode(event->button()), inside.x() * TwipsPerPixelX(),
                 inside.y() * TwipsPerPixelY());
}

}  // namespace qor8
