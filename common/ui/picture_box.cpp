#include "common/ui/picture_box.h"

#include <QBuffer>
#include <QLineF>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <optional>

#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "common/ui/qt_text.h"
#include "common/whole_file.h"

namespace qor8 {

namespace {

constexpr int kFrameWidth = 2;
constexpr int kErrInvalidPicture = 481;
// A background longer than this is drawn as it comes rather than noted.
constexpr std::size_t kMostNotedCalls = 100000;
// Rows per band of the part drawn over a kept background.
constexpr int kBandRows = 8;
// A line's share of the picture's bytes that noting it costs as much as copying.
constexpr std::size_t kBytesPerMarkedLine = 512;
// Columns per band of the pixels a batch of gathered lines may touch.
constexpr int kBandColumns = 2;

// The points Qt takes as equal (within its fuzzy bounds); the exact test first, as it is the
// common case and much cheaper.
bool SamePoint(const QPointF& a, const QPointF& b) { return (a.x() == b.x() && a.y() == b.y()) || a == b; }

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
double PictureBox::AskTwipsPerPixelX() const {
  twipsPerPixelX_ = TwipsPerPixel(logicalDpiX());
  return twipsPerPixelX_;
}
double PictureBox::AskTwipsPerPixelY() const {
  twipsPerPixelY_ = TwipsPerPixel(logicalDpiY());
  return twipsPerPixelY_;
}

void PictureBox::ForgetResolution() {
  twipsPerPixelX_ = twipsPerPixelY_ = 0;
  lastEnd_ = QPointF(std::nan(""), std::nan(""));  // its pixels were of the old resolution
}

double PictureBox::Width() const { return width() * TwipsPerPixelX(); }
double PictureBox::Height() const { return height() * TwipsPerPixelY(); }
double PictureBox::ScaleWidth() const { return contentsRect().width() * TwipsPerPixelX(); }
double PictureBox::ScaleHeight() const { return contentsRect().height() * TwipsPerPixelY(); }

void PictureBox::FitImage() const {
  const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
  if (image_.size() == size) return;
  // What was drawn goes onto the old image; what is still noted for a kept background is in
  // pixels already and goes onto the new one, so nothing is clipped to the old size.
  FlushLines();
  EndPainting();
  overKept_ = false;
  QImage fitted(size, QImage::Format_RGB32);
  // Text sizes on the image follow the screen's resolution, as on the widget itself.
  fitted.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
  fitted.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
  fitted.fill(ToQColor(pen_.backColor));
  const bool cleared = clearPending_;
  clearPending_ = false;
  if (!image_.isNull() && !cleared) {
    QPainter painter(&fitted);
    painter.drawImage(0, 0, image_);
  }
  image_ = std::move(fitted);
  imageWidth_ = image_.width();
  imageHeight_ = image_.height();
  fontMetrics_.reset();  // metrics follow the image's resolution
}

void PictureBox::Changed() {
  if (repaintAsked_) return;
  repaintAsked_ = true;
  update(contentsRect());
}

QPainter& PictureBox::ImagePainter() {
  if (painter_) return *painter_;  // a resize ends the painter, so the image still fits
  FitImage();
  OpenPainter();
  return *painter_;
}

void PictureBox::OpenPainter() const {
  painter_ = std::make_unique<QPainter>(&image_);
  // With a clip (of the whole image: nothing is cut) the raster engine writes a one-pixel
  // line's pixels straight into the image instead of handing each to its span filler: the
  // same pixels, in less than half the time.
  painter_->setClipRect(image_.rect());
}

void PictureBox::EndPainting() const {
  painter_.reset();
  painterPen_.reset();
  painterHasFont_ = false;
}

const QPen& PictureBox::PenFor(const PenKey& key) const {
  for (std::size_t i = 0; i < penCount_; ++i) {
    if (pens_[i].first == key) return pens_[i].second;
  }
  SurfacePen state = pen_;
  state.drawWidth = key.width;
  state.drawStyle = key.style;
  // Past the last place the oldest pen is made again: a picture uses only a few.
  const std::size_t slot = penCount_ < pens_.size() ? penCount_++ : pens_.size() - 1;
  pens_[slot] = {key, MakePen(state, key.color)};
  return pens_[slot].second;
}

const QFont& PictureBox::Font() const { return TextFont(pen_.fontName, pen_.fontSize, pen_.fontBold); }

const QFontMetricsF& PictureBox::FontMetrics() const {
  const QFont& font = Font();
  if (!fontMetrics_) fontMetrics_.emplace(font, &image_);
  return *fontMetrics_;
}

void PictureBox::Draw(const DrawCall& call) {
  if (noting_ && noted_.size() < kMostNotedCalls) {
    noted_.push_back(call);
    return;
  }
  if (noting_) FlushDrawing();  // no background is kept that long: draw it
  if (!painter_) FitImage();  // a resize ends the painter
  if (overKept_ && call.kind != DrawCall::Kind::Line) {
    // A point is noted here, lines when their polyline is drawn; anything else puts the whole
    // background back.
    if (call.kind == DrawCall::Kind::Point) {
      MarkDrawn(call.p1, call.p2, call.pen.width);
    } else {
      overKept_ = false;
    }
  }
  Render(call, notedTexts_);
}

std::string_view PictureBox::FontNameOf(const DrawCall& call, const std::string& texts) {
  return std::string_view(texts).substr(call.fontBegin, call.fontEnd - call.fontBegin);
}

const QFont& PictureBox::TextFont(std::string_view name, double size, bool bold) const {
  if (!font_ || fontPen_.fontName != name || fontPen_.fontSize != size || fontPen_.fontBold != bold) {
    fontPen_.fontName.assign(name);
    fontPen_.fontSize = size;
    fontPen_.fontBold = bold;
    font_ = MakeFont(fontPen_);
    fontMetrics_.reset();
    painterHasFont_ = false;
  }
  return *font_;
}

const QString& PictureBox::TextOf(std::string_view text) const {
  if (lastText_ != text) {  // both start empty
    lastText_.assign(text);
    lastQText_ = ToQString(text);
  }
  return lastQText_;
}

void PictureBox::MarkDrawn(QPointF p1, QPointF p2, int penWidth) const {
  const double x0 = std::min(p1.x(), p2.x()), x1 = std::max(p1.x(), p2.x());
  const double y0 = std::min(p1.y(), p2.y()), y1 = std::max(p1.y(), p2.y());
  constexpr double kFar = 1 << 20;
  if (!(x0 > -kFar && x1 < kFar && y0 > -kFar && y1 < kFar)) {
    overKept_ = false;  // the whole background is put back
    return;
  }
  // A pen's one-pixel copies lie right of and below the line; a pixel more each side for the
  // rounding (and for truncation, which is the floor only from 0 up).
  const int pad = std::max(1, penWidth) + 2;
  const int left = std::max(0, static_cast<int>(x0) - pad);
  const int right = std::min(drawnWidth_ - 1, static_cast<int>(x1) + pad);
  const int top = std::max(0, static_cast<int>(y0) - pad);
  const int bottom = std::min(drawnHeight_ - 1, static_cast<int>(y1) + pad);
  int* from = drawnFrom_.data();
  int* to = drawnTo_.data();
  for (int band = top / kBandRows; band <= bottom / kBandRows; ++band) {
    from[band] = std::min(from[band], left);
    to[band] = std::max(to[band], right);
  }
}

void PictureBox::RestoreDrawnPart() {
  const int h = image_.height();
  const auto bpl = static_cast<std::size_t>(image_.bytesPerLine());
  uchar* bits = image_.bits();
  const uchar* kept = keptImage_.constBits();
  for (std::size_t band = 0; band < drawnFrom_.size(); ++band) {
    if (drawnFrom_[band] > drawnTo_[band]) continue;
    const auto from = static_cast<std::size_t>(drawnFrom_[band]) * 4;
    const auto bytes = static_cast<std::size_t>(drawnTo_[band] - drawnFrom_[band] + 1) * 4;
    const int end = std::min(h, static_cast<int>(band + 1) * kBandRows);
    for (int row = static_cast<int>(band) * kBandRows; row < end; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * bpl + from;
      std::memcpy(bits + at, kept + at, bytes);
    }
  }
}

inline PictureBox::Rows PictureBox::RowsOf(const QPointF& from, const QPointF& to, int penWidth) const {
  const double x0 = std::min(from.x(), to.x()), x1 = std::max(from.x(), to.x());
  const double y0 = std::min(from.y(), to.y()), y1 = std::max(from.y(), to.y());
  const double w = imageWidth_, h = imageHeight_;
  if (!(x0 > -w - 64 && x1 < 2 * w + 64 && y0 > -h - 64 && y1 < 2 * h + 64)) return Rows{0, 0, 0, 0, true};
  // A one-pixel line touches the pixels within half a pixel of it, its square ends half a
  // pixel beyond each end, and a pixel more is allowed for the rounding to fixed point; a wide
  // pen's one-pixel copies lie right of and below it. Whole numbers from here on: the bounds
  // checked above keep every value far above -kShift, where truncation is the floor.
  constexpr double kShift = 1 << 20;
  const auto floorOf = [](double v) { return static_cast<int>(v + kShift) - static_cast<int>(kShift); };
  const int extra = std::max(1, penWidth) - 1;
  return Rows{floorOf(x0 - 1.1), floorOf(x1 + 1.1) + extra, floorOf(y0 - 1.1), floorOf(y1 + 1.1) + extra, false};
}

void PictureBox::NoteRows(Batch& batch, const Rows& rows) const {
  const int bands = static_cast<int>(batch.bands.size());
  const int from = rows.whole ? 0 : std::max(0, rows.left / kBandColumns);
  const int to = rows.whole ? bands - 1 : std::min(bands - 1, rows.right / kBandColumns);
  const int top = rows.whole ? INT_MIN : rows.top;
  const int bottom = rows.whole ? INT_MAX : rows.bottom;
  if (!rows.whole && (rows.right < 0 || from > to)) return;  // off the picture: touches nothing
  for (int b = from; b <= to; ++b) {
    Band& band = batch.bands[static_cast<std::size_t>(b)];
    band.top = std::min(band.top, top);
    band.bottom = std::max(band.bottom, bottom);
  }
  batch.bandFrom = std::min(batch.bandFrom, from);
  batch.bandTo = std::max(batch.bandTo, to);
}

bool PictureBox::TouchesBatchesAfter(std::size_t k, const Rows& rows) const {
  if (rows.whole) return true;
  for (std::size_t j = k + 1; j < batchCount_; ++j) {
    Batch& later = batches_[j];
    if (!later.banded) NoteAllRows(later);
    const int from = std::max(later.bandFrom, rows.left / kBandColumns);
    const int to = std::min(later.bandTo, rows.right / kBandColumns);
    for (int b = std::max(0, from); b <= to; ++b) {
      const Band& band = later.bands[static_cast<std::size_t>(b)];
      if (band.top <= rows.bottom && rows.top <= band.bottom) return true;
    }
  }
  return false;
}

void PictureBox::NoteAllRows(Batch& batch) const {
  batch.banded = true;
  const auto bands = static_cast<std::size_t>(imageWidth_ / kBandColumns + 1);
  if (batch.bands.size() != bands) {
    batch.bands.assign(bands, Band{INT_MAX, INT_MIN});
    batch.bandFrom = INT_MAX;
    batch.bandTo = -1;
  }
  std::size_t begin = 0;
  for (const std::uint32_t end : batch.runEnds) {
    for (std::size_t i = begin + 1; i < end; ++i) {
      NoteRows(batch, RowsOf(batch.points[i - 1], batch.points[i], batch.pen.width));
    }
    begin = end;
  }
}

void PictureBox::ClearBands(Batch& batch) const {
  for (int b = batch.bandFrom; b <= batch.bandTo; ++b) batch.bands[static_cast<std::size_t>(b)] = Band{INT_MAX, INT_MIN};
  batch.bandFrom = INT_MAX;
  batch.bandTo = -1;
}

void PictureBox::RenderLine(const QPointF& from, const QPointF& to, const PenKey& pen) const {
  const bool continues = runOpen_ && batches_[openBatch_].pen == pen && SamePoint(batches_[openBatch_].points.back(), from);
  std::size_t k = openBatch_;
  if (!continues) {
    for (k = 0; k < batchCount_ && !(batches_[k].pen == pen); ++k) {
    }
  }
  // The pixels the line may touch are worked out only where a batch drawn after its own needs
  // them: a picture of whole curves, each in a pen of its own, never does.
  std::optional<Rows> rows;
  if (k + 1 < batchCount_) {
    rows = RowsOf(from, to, pen.width);
    if (TouchesBatchesAfter(k, *rows)) {
      // Drawn before later batches it would touch: what is gathered is drawn first.
      FlushLines(continues);
      k = continues ? 0 : batchCount_;
    }
  }
  if (k == batchCount_) {
    if (batchCount_ == kMostBatches) {
      FlushLines();
      k = 0;
    }
    Batch& batch = batches_[k];
    batch.pen = pen;
    batch.points.clear();
    batch.runEnds.clear();
    batch.banded = false;
    batchCount_ = k + 1;
  }
  Batch& batch = batches_[k];
  if (!continues) batch.points.push_back(from);
  batch.points.push_back(to);
  if (continues) {
    batch.runEnds.back() = static_cast<std::uint32_t>(batch.points.size());
  } else {
    batch.runEnds.push_back(static_cast<std::uint32_t>(batch.points.size()));
  }
  if (batch.banded) NoteRows(batch, rows ? *rows : RowsOf(from, to, pen.width));
  runOpen_ = true;
  openBatch_ = k;
}

void PictureBox::DrawRun(const QPointF* points, int count, int width) const {
  painter_->drawPolyline(points, count);
  // The shifted copies are drawn from shifted points, which the painter takes as they are
  // (through a translated painter it would map every point).
  for (int k = 1; k < 2 * width - 1; ++k) {
    const QPointF offset = k < width ? QPointF(k, 0) : QPointF(0, k - width + 1);
    shifted_.clear();
    for (int i = 0; i < count; ++i) shifted_.push_back(points[i] + offset);
    painter_->drawPolyline(shifted_.data(), count);
  }
}

void PictureBox::DrawSegments(const std::vector<QLineF>& lines, int width) const {
  if (lines.empty()) return;
  painter_->drawLines(lines.data(), static_cast<int>(lines.size()));
  for (int k = 1; k < 2 * width - 1; ++k) {
    const QPointF offset = k < width ? QPointF(k, 0) : QPointF(0, k - width + 1);
    shiftedSegments_.clear();
    for (const QLineF& line : lines) shiftedSegments_.push_back(line.translated(offset));
    painter_->drawLines(shiftedSegments_.data(), static_cast<int>(shiftedSegments_.size()));
  }
}

void PictureBox::DrawBatch(Batch& batch, std::size_t runs) const {
  if (runs == 0) return;
  const QPointF* points = batch.points.data();
  if (overKept_) {
    // Past a number of lines the part drawn is most of the picture, and noting each line costs
    // more than putting the whole background back.
    const std::size_t lines = batch.runEnds[runs - 1] - runs;
    markedLines_ += lines;
    if (markedLines_ > static_cast<std::size_t>(image_.sizeInBytes()) / kBytesPerMarkedLine) overKept_ = false;
  }
  if (overKept_) {
    std::size_t begin = 0;
    for (std::size_t r = 0; r < runs && overKept_; ++r) {
      for (std::size_t i = begin + 1; i < batch.runEnds[r] && overKept_; ++i) {
        MarkDrawn(points[i - 1], points[i], batch.pen.width);
      }
      begin = batch.runEnds[r];
    }
  }
  if (!painter_) OpenPainter();
  // A wide pen is drawn as one-pixel lines beside each other, across and down: as wide, and
  // many times faster than the outline of a wide stroke with its joins.
  const int width = std::max(1, batch.pen.width);
  const PenKey thin{batch.pen.color, 1, batch.pen.style};
  if (painterPen_ != thin) {
    painter_->setPen(PenFor(thin));
    painterPen_ = thin;
  }
  // A two-point run of a solid pen draws the same pixels as a line on its own; a dashed one
  // starts its pattern afresh, and a run to its own start draws nothing, as polylines do.
  const bool solid = batch.pen.style == PenStyle::Solid;
  segments_.clear();
  std::size_t begin = 0;
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t runEnd = batch.runEnds[r];
    const auto count = static_cast<int>(runEnd - begin);
    if (count == 2 && solid && points[begin] != points[begin + 1]) {
      segments_.emplace_back(points[begin], points[begin + 1]);
    } else {
      DrawRun(points + begin, count, width);
    }
    begin = runEnd;
  }
  DrawSegments(segments_, width);  // the same colour as the runs: the order among them is free
}

void PictureBox::FlushLines(bool keepOpenRun) const {
  const bool keep = keepOpenRun && runOpen_;
  for (std::size_t j = 0; j < batchCount_; ++j) {
    Batch& batch = batches_[j];
    DrawBatch(batch, keep && j == openBatch_ ? batch.runEnds.size() - 1 : batch.runEnds.size());
  }
  if (!keep) {
    DropLines();
    return;
  }
  // The open run alone stays, as the first batch; its bands keep what the drawn runs noted,
  // which only ever makes a later line wait for it needlessly.
  Batch& open = batches_[openBatch_];
  const std::size_t runStart = open.runEnds.size() >= 2 ? open.runEnds[open.runEnds.size() - 2] : 0;
  open.points.erase(open.points.begin(), open.points.begin() + static_cast<std::ptrdiff_t>(runStart));
  open.runEnds.assign(1, static_cast<std::uint32_t>(open.points.size()));
  for (std::size_t j = 0; j < batchCount_; ++j) {
    if (j == openBatch_) continue;
    batches_[j].points.clear();
    batches_[j].runEnds.clear();
    ClearBands(batches_[j]);
  }
  if (openBatch_ != 0) std::swap(batches_[0], batches_[openBatch_]);
  batchCount_ = 1;
  openBatch_ = 0;
}

void PictureBox::DropLines() const {
  for (std::size_t j = 0; j < batchCount_; ++j) {
    batches_[j].points.clear();
    batches_[j].runEnds.clear();
    ClearBands(batches_[j]);
  }
  batchCount_ = 0;
  runOpen_ = false;
}

void PictureBox::Render(const DrawCall& call, const std::string& texts) const {
  if (call.kind == DrawCall::Kind::Line) {
    RenderLine(call.p1, call.p2, call.pen);
    return;
  }
  FlushLines();
  if (!painter_) OpenPainter();
  QPainter& painter = *painter_;
  painter.setBrush(Qt::NoBrush);
  if (call.kind != DrawCall::Kind::Text) painterPen_ = call.pen;
  switch (call.kind) {
    case DrawCall::Kind::Line: break;
    case DrawCall::Kind::FilledBox:
      painter.setPen(Qt::NoPen);
      painterPen_.reset();
      painter.setBrush(ToQColor(call.pen.color));
      painter.drawRect(QRectF(call.p1, call.p2).normalized().adjusted(0, 0, 1, 1));
      break;
    case DrawCall::Kind::Box:
      painter.setPen(PenFor(call.pen));
      painter.drawRect(QRectF(call.p1, call.p2).normalized());
      break;
    case DrawCall::Kind::Point:
      painter.setPen(PenFor(call.pen));
      painter.drawPoint(call.p1);
      break;
    case DrawCall::Kind::Text: {
      // A plot's titles come again and again in one font and colour: the font, the pen and the
      // text are made and set only when they change.
      const QFont& font = TextFont(FontNameOf(call, texts), call.fontSize, call.fontBold);
      if (!painterHasFont_) {
        painter.setFont(font);
        painterHasFont_ = true;
      }
      const PenKey textPen{call.pen.color, kTextPenWidth, PenStyle::Solid};
      if (painterPen_ != textPen) painter.setPen(ToQColor(call.pen.color));
      painterPen_ = textPen;
      painter.drawText(call.p1, TextOf(std::string_view(texts).substr(call.textBegin, call.textEnd - call.textBegin)));
      break;
    }
  }
}

void PictureBox::ApplyPendingClear() const {
  if (!clearPending_) return;
  clearPending_ = false;
  overKept_ = false;
  if (painter_) {
    painter_->fillRect(image_.rect(), ToQColor(pen_.backColor));
  } else {
    image_.fill(ToQColor(pen_.backColor));
  }
}

void PictureBox::FlushDrawing() const {
  if (noting_) {
    noting_ = false;
    ApplyPendingClear();
    for (const DrawCall& call : noted_) Render(call, notedTexts_);
    noted_.clear();  // their texts go with the next Clear() or Print()
  }
  FlushLines();
}

void PictureBox::KeepAsBackground() {
  FitImage();  // what is noted stays noted through a new size
  if (!noting_) {
    haveKept_ = false;  // part of it was drawn already: nothing to keep
    overKept_ = false;
    return;
  }
  noting_ = false;
  const bool same = haveKept_ && kept_ == noted_ && keptTexts_ == notedTexts_ && keptBackColor_ == pen_.backColor &&
                    keptImage_.size() == image_.size();
  if (same && clearPending_ && overKept_) {
    RestoreDrawnPart();
  } else if (same) {
    std::memcpy(image_.bits(), keptImage_.constBits(), static_cast<std::size_t>(image_.sizeInBytes()));
  } else {
    ApplyPendingClear();
    for (const DrawCall& call : noted_) Render(call, notedTexts_);
    FlushLines();
    if (keptImage_.size() != image_.size()) keptImage_ = QImage(image_.size(), image_.format());
    std::memcpy(keptImage_.bits(), image_.constBits(), static_cast<std::size_t>(image_.sizeInBytes()));
    kept_.swap(noted_);
    keptTexts_.swap(notedTexts_);
    keptBackColor_ = pen_.backColor;
    haveKept_ = true;
  }
  clearPending_ = false;
  overKept_ = true;
  markedLines_ = 0;
  const auto bands = static_cast<std::size_t>((image_.height() + kBandRows - 1) / kBandRows);
  drawnWidth_ = image_.width();
  drawnHeight_ = image_.height();
  drawnFrom_.assign(bands, drawnWidth_);
  drawnTo_.assign(bands, -1);
  noted_.clear();
  notedTexts_.clear();
  Changed();
}

void PictureBox::Clear() {
  FitImage();
  DropLines();
  noted_.clear();
  notedTexts_.clear();
  clearPending_ = true;  // filled when drawn on or shown, or not at all for a kept background
  noting_ = true;
  pen_.currentX = 0;
  pen_.currentY = 0;
  Changed();
}

void PictureBox::SetBackColor(Rgb color) {
  pen_.backColor = color;
  Clear();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, Rgb color) {
  const QPointF from = x1 == lastEnd_.x() && y1 == lastEnd_.y() ? lastEndPixels_ : ToPixels(x1, y1);
  lastEnd_ = QPointF(x2, y2);
  lastEndPixels_ = ToPixels(x2, y2);
  if (noting_) {
    Draw({DrawCall::Kind::Line, from, lastEndPixels_, PenOf(color)});
  } else {
    if (!painter_) FitImage();  // a resize ends the painter
    RenderLine(from, lastEndPixels_, PenOf(color));  // a curve's line goes onto its polyline
  }
  MoveTo(x2, y2);
  Changed();
}

void PictureBox::Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) {
  Draw({filled ? DrawCall::Kind::FilledBox : DrawCall::Kind::Box, ToPixels(x1, y1), ToPixels(x2, y2),
        PenOf(color)});
  MoveTo(x2, y2);
  Changed();
}

void PictureBox::Point(double x, double y, Rgb color) {
  const QPointF at = ToPixels(x, y);
  Draw({DrawCall::Kind::Point, at, at, PenKey{color, pen_.drawWidth, PenStyle::Solid}});
  MoveTo(x, y);
  Changed();
}

void PictureBox::Print(const std::string& text) {
  FitImage();
  const QFontMetricsF& metrics = FontMetrics();
  const QPointF topLeft = ToPixels(pen_.currentX, pen_.currentY);
  DrawCall call{DrawCall::Kind::Text, QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), {},
                PenKey{pen_.foreColor, 1, PenStyle::Solid}, pen_.fontSize, pen_.fontBold};
  const double lineHeight = metrics.height();
  std::string& texts = notedTexts_;
  call.textBegin = static_cast<std::uint32_t>(texts.size());
  texts += text;
  call.textEnd = call.fontBegin = static_cast<std::uint32_t>(texts.size());
  texts += pen_.fontName;
  call.fontEnd = static_cast<std::uint32_t>(texts.size());
  Draw(call);
  if (!noting_) texts.clear();
  MoveTo(0, pen_.currentY + lineHeight * TwipsPerPixelY());
  Changed();
}

double PictureBox::TextWidth(const std::string& text) const {
  FitImage();
  return FontMetrics().horizontalAdvance(ToQString(text)) * TwipsPerPixelX();
}

double PictureBox::TextHeight(const std::string& text) const {
  FitImage();
  return FontMetrics().height() * TextLineCount(text) * TwipsPerPixelY();
}

void PictureBox::LoadPicture(const QString& path) {
  CheckFileName(ToStdString(path));
  FitImage();
  if (!QFileInfo(path).isFile()) Raise(kErrFileNotFound);
  QImage picture;
  if (!picture.load(path)) throw RunTimeError(kErrInvalidPicture, "Invalid picture");
  FlushDrawing();
  EndPainting();
  overKept_ = false;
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
  repaintAsked_ = false;
  FitImage();
  FlushDrawing();  // what was drawn so far reaches the image before it is shown
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ForgetResolution();
  // A box with nothing drawn yet gets its image when it is first drawn on or shown, not on
  // each of the many resizes of a window being laid out.
  if (painter_) FitImage();  // the open painter draws on the image it was opened on
}

void PictureBox::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  ForgetResolution();
}

void PictureBox::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  repaintAsked_ = false;  // a hidden box gets no paint events; showing paints it whole
  ForgetResolution();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  const QPointF inside = event->position() - QPointF(contentsRect().topLeft());
  emit MouseDown(ButtonCode(event->button()), inside.x() * TwipsPerPixelX(),
                 inside.y() * TwipsPerPixelY());
}

}  // namespace qor8
