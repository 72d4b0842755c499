#pragma once
// A persistent picture box: a Surface on a kept image that the widget shows. What is drawn
// stays until Clear(); the widget only copies the kept image to the screen when painted.
// Sizes and positions are in twips by the screen's logical resolution (twips = pixels * 1440
// / dpi), measured inside a sunken frame of two pixels.
//
// Live plots redraw the same background on every pass, so the box is built for it: what is
// drawn right after Clear() is only noted until KeepAsBackground(), which then either shows the
// kept picture of the same background or draws it and keeps it. Connected lines of one pen are
// drawn as one polyline, lines are gathered by pen (curves drawn a segment of each in turn
// change pens once per curve, not once per segment), pens are made once, and one repaint is
// asked for however many calls come before it: drawing allocates nothing once the pens and
// sizes in use have been seen. The picture is the one of drawing each call as it comes.

#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  void KeepAsBackground() override;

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
    FlushDrawing();
    EndPainting();
    return image_;
  }

  double TwipsPerPixelX() const { return twipsPerPixelX_ > 0 ? twipsPerPixelX_ : AskTwipsPerPixelX(); }
  double TwipsPerPixelY() const { return twipsPerPixelY_ > 0 ? twipsPerPixelY_ : AskTwipsPerPixelY(); }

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
  // A pen as the surface state gives it.
  struct PenKey {
    Rgb color;
    int width;
    PenStyle style;
    friend bool operator==(const PenKey&, const PenKey&) = default;
  };
  // One drawing call, in pixels, with the state it was made in; texts and font names are kept
  // in a text store beside the list.
  struct DrawCall {
    enum class Kind : std::uint8_t { Line, Box, FilledBox, Point, Text };
    Kind kind = Kind::Line;
    QPointF p1, p2;
    PenKey pen;
    double fontSize = 0;
    bool fontBold = false;
    std::uint32_t textBegin = 0, textEnd = 0, fontBegin = 0, fontEnd = 0;
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
  };

  double AskTwipsPerPixelX() const;
  double AskTwipsPerPixelY() const;
  QPointF ToPixels(double x, double y) const {
    return {x / TwipsPerPixelX(), y / TwipsPerPixelY()};
  }
  PenKey PenOf(Rgb color) const { return {color, pen_.drawWidth, pen_.drawStyle}; }
  const QPen& PenFor(const PenKey& key) const;
  // The pen's font, for its metrics.
  const QFont& Font() const;
  // A font by its fields, made again only when they change (the pen's and the texts drawn use
  // the same one).
  const QFont& TextFont(std::string_view name, double size, bool bold) const;
  static std::string_view FontNameOf(const DrawCall& call, const std::string& texts);
  // The text as a QString, converted again only when it changes.
  const QString& TextOf(std::string_view text) const;
  const QFontMetricsF& FontMetrics() const;
  // Notes the call while the background is being noted, else draws it.
  void Draw(const DrawCall& call);
  void Render(const DrawCall& call, const std::string& texts) const;
  // Puts a line on its run and batch (see Batch), drawing what is gathered first when it must.
  void RenderLine(const QPointF& from, const QPointF& to, const PenKey& pen) const;
  // Draws every line gathered; with keepOpenRun the run the next line may still continue
  // stays gathered (it was drawn after all the others, so it may go last).
  void FlushLines(bool keepOpenRun = false) const;
  // Forgets every line gathered (a Clear() erases them anyway).
  void DropLines() const;
  // Draws whatever is only noted or gathered so far.
  void FlushDrawing() const;
  // Fills the image with the back colour if a Clear() left that for later.
  void ApplyPendingClear() const;
  // What a line or point from p1 to p2 may change on the image, noted while the image is the
  // kept background with drawing over it: a later Clear() and the same background put back
  // only that part.
  void MarkDrawn(QPointF p1, QPointF p2, int penWidth) const;
  void RestoreDrawnPart();
  // Keeps the image the size of the inner area (a hidden widget gets no resize events).
  void FitImage() const;
  void Changed();
  // One painter stays open on the image across drawing calls (opening one per line costs
  // more than the line); it is ended before the image is shown, saved, resized or filled.
  QPainter& ImagePainter();
  void OpenPainter() const;
  void EndPainting() const;
  void ForgetResolution();

  mutable QImage image_;
  mutable int imageWidth_ = 0, imageHeight_ = 0;  // image_'s size, asked of it on every line otherwise
  mutable std::unique_ptr<QPainter> painter_;
  mutable std::optional<PenKey> painterPen_;  // the pen set on painter_

  // Background noted since Clear(), and the kept one with its picture.
  mutable bool noting_ = false;
  mutable std::vector<DrawCall> noted_;
  mutable std::string notedTexts_;
  std::vector<DrawCall> kept_;
  std::string keptTexts_;
  QImage keptImage_;
  bool haveKept_ = false;
  Rgb keptBackColor_;
  // A Clear() fills the image only when it is needed: a background found the same as the kept
  // one needs only the part drawn over it since put back.
  mutable bool clearPending_ = false;
  // The image is the kept background except within drawnFrom_ to drawnTo_ (pixel columns,
  // inclusive) of each band of rows; an empty band has from > to.
  mutable bool overKept_ = false;
  mutable std::size_t markedLines_ = 0;  // lines noted over the kept background
  mutable std::vector<int> drawnFrom_, drawnTo_;
  int drawnWidth_ = 0, drawnHeight_ = 0;

  // Lines gathered by pen, drawn batch after batch. A batch holds runs: a run is the
  // connected lines of its pen that came one right after another, drawn as one polyline (its
  // two-point runs of a solid pen, which draw as separate lines would, in one call). A line
  // joins a batch before the last only when it can touch no pixel of the later batches, so
  // every pixel ends in the colour of the last line over it, as when drawn one by one.
  struct Band {
    int top, bottom;  // rows a batch's lines may touch within a band of columns; none: top > bottom
  };
  struct Rows {
    int left, right, top, bottom;  // pixels a line may touch, widened for rounding and its pen
    bool whole;                    // no bounds known: it may touch any pixel
  };
  struct Batch {
    PenKey pen;
    std::vector<QPointF> points;         // the runs' points, one run after another
    std::vector<std::uint32_t> runEnds;  // where each run's points end
    // The pixels its lines may touch, by band of columns: noted from the time a line first
    // goes into an earlier batch (banded), not for a batch nothing is drawn before.
    bool banded = false;
    std::vector<Band> bands;
    int bandFrom = INT_MAX, bandTo = -1;  // the bands noted
  };
  Rows RowsOf(const QPointF& from, const QPointF& to, int penWidth) const;
  void NoteRows(Batch& batch, const Rows& rows) const;
  void NoteAllRows(Batch& batch) const;
  bool TouchesBatchesAfter(std::size_t k, const Rows& rows) const;
  void DrawBatch(Batch& batch, std::size_t runs) const;
  void DrawSegments(const std::vector<QLineF>& lines, int width) const;
  void DrawRun(const QPointF* points, int count, int width) const;
  void ClearBands(Batch& batch) const;

  static constexpr std::size_t kMostBatches = 6;
  mutable std::array<Batch, kMostBatches> batches_;
  mutable std::size_t batchCount_ = 0;
  mutable bool runOpen_ = false;  // the last call was a line, whose run is in batches_[openBatch_]
  mutable std::size_t openBatch_ = 0;
  mutable std::vector<QLineF> segments_;  // a batch's two-point runs, drawn in one call
  mutable std::vector<QPointF> shifted_;  // a wide pen's one-pixel copies beside a run
  mutable std::vector<QLineF> shiftedSegments_;

  mutable std::array<std::pair<PenKey, QPen>, 24> pens_;
  mutable std::size_t penCount_ = 0;
  // The pen a text is drawn with is a colour alone, told apart from every line pen.
  static constexpr int kTextPenWidth = -1;
  mutable std::string lastText_;  // the last text drawn, and its conversion
  mutable QString lastQText_;
  mutable std::optional<QFont> font_;
  mutable std::optional<QFontMetricsF> fontMetrics_;
  mutable SurfacePen fontPen_;      // the font fields font_ was made from
  mutable bool painterHasFont_ = false;  // painter_ has font_ set
  bool repaintAsked_ = false;
  mutable double twipsPerPixelX_ = 0;
  mutable double twipsPerPixelY_ = 0;
  // The end of the last line in twips and in pixels: a curve's next line starts there, and
  // its start need not be converted again.
  QPointF lastEnd_{std::nan(""), std::nan("")};
  QPointF lastEndPixels_;
};

}  // namespace qor8
