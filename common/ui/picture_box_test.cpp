// The picture box keeps what is drawn on it, in twips, and saves and loads BMP pictures.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "common/run_time_error.h"
#include "common/ui/picture_box.h"

using qor8::PenStyle;
using qor8::PictureBox;
using qor8::Rgb;

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};

bool Is(const QImage& image, int x, int y, Rgb color) {
  return image.pixelColor(x, y) == QColor(color.r, color.g, color.b);
}

int CountInRow(const QImage& image, int y, int x1, int x2, Rgb color) {
  int count = 0;
  for (int x = x1; x <= x2; ++x) count += Is(image, x, y, color) ? 1 : 0;
  return count;
}

int CountInColumn(const QImage& image, int x, int y1, int y2, Rgb color) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) count += Is(image, x, y, color) ? 1 : 0;
  return count;
}

int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const qor8::RunTimeError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace

class PictureBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<PictureBox> box_;
  double tx_ = 15;  // twips per pixel
  double ty_ = 15;

  // Twips of a pixel position inside the frame.
  double X(int px) const { return px * tx_; }
  double Y(int py) const { return py * ty_; }

 private slots:
  void init() {
    box_ = std::make_unique<PictureBox>();
    box_->resize(204, 104);  // 200 x 100 inside the two-pixel frame
    tx_ = box_->TwipsPerPixelX();
    ty_ = box_->TwipsPerPixelY();
    box_->SetBackColor(kBlack);
  }

  void twipsFollowTheScreenResolution() {
    QCOMPARE(tx_, 1440.0 / box_->logicalDpiX());
    QCOMPARE(box_->Width(), 204 * tx_);
    QCOMPARE(box_->Height(), 104 * ty_);
    QCOMPARE(box_->ScaleWidth(), 200 * tx_);
    QCOMPARE(box_->ScaleHeight(), 100 * ty_);
    QCOMPARE(box_->Image().size(), QSize(200, 100));
  }

  void linesAndPointsStayInTheirColours() {
    box_->Line(X(10), Y(10), X(100), Y(10), kGreen);
    QCOMPARE(box_->CurrentX(), X(100));
    QCOMPARE(box_->CurrentY(), Y(10));
    box_->LineTo(X(100), Y(60), kRed);
    box_->Point(X(150), Y(50), kYellow);
    const QImage& image = box_->Image();
    QVERIFY(Is(image, 50, 10, kGreen));
    QVERIFY(Is(image, 50, 11, kBlack));
    QVERIFY(Is(image, 50, 9, kBlack));
    QVERIFY(Is(image, 100, 40, kRed));
    QVERIFY(Is(image, 150, 50, kYellow));
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      QVERIFY(Is(image, 150 + dx, 50 + dy, kBlack));
    }
    QCOMPARE(box_->CurrentX(), X(150));
  }

  void widthTwoCoversTwoPixelRows() {
    box_->SetDrawWidth(2);
    box_->Line(X(10), Y(30), X(190), Y(30), kGreen);
    QCOMPARE(CountInColumn(box_->Image(), 100, 25, 35, kGreen), 2);
  }

  void dashedStylesLeaveGaps_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<bool>("gaps");
    QTest::newRow("solid 1") << 1 << PenStyle::Solid << false;
    QTest::newRow("solid 2") << 2 << PenStyle::Solid << false;
    QTest::newRow("dash 1") << 1 << PenStyle::Dash << true;
    QTest::newRow("dot 1") << 1 << PenStyle::Dot << true;
    QTest::newRow("dash-dot 1") << 1 << PenStyle::DashDot << true;
    QTest::newRow("dash-dot 2") << 2 << PenStyle::DashDot << true;
  }

  void dashedStylesLeaveGaps() {
    QFETCH(int, width);
    QFETCH(PenStyle, style);
    QFETCH(bool, gaps);
    box_->SetDrawWidth(width);
    box_->SetDrawStyle(style);
    box_->Line(X(10), Y(50), X(190), Y(50), kGreen);
    const int drawn = CountInRow(box_->Image(), 50, 12, 188, kGreen);
    QVERIFY(drawn > 40);
    QCOMPARE(drawn < 177, gaps);
  }

  void pointsAreSolidWhateverTheStyle() {
    box_->SetDrawStyle(PenStyle::Dot);
    box_->Point(X(20), Y(20), kRed);
    QVERIFY(Is(box_->Image(), 20, 20, kRed));
  }

  void printIsTransparentTopLeftAndMovesDown() {
    box_->Line(X(0), Y(48), X(199), Y(48), kRed);  // runs through the text
    box_->SetForeColor(kYellow);
    box_->SetFontName("DejaVu Sans");
    box_->SetFontSize(12);
    box_->SetFontBold(true);
    const double height = box_->TextHeight("Hg");
    box_->MoveTo(X(40), Y(40));
    box_->Print("HHHH");
    const QImage& image = box_->Image();
    const int bottom = 40 + static_cast<int>(height / ty_);
    int yellow = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (!Is(image, x, y, kYellow)) continue;
        ++yellow;
        QVERIFY2(x >= 40 && y >= 40 && y <= bottom, "text outside its line");
      }
    }
    QVERIFY(yellow > 20);
    QVERIFY(CountInRow(image, 48, 40, 199, kRed) > 0);  // background left as it was
    QCOMPARE(box_->CurrentX(), 0.0);
    QCOMPARE(box_->CurrentY(), Y(40) + height);
    QVERIFY(box_->TextWidth("HHHH") > box_->TextWidth("HH"));
  }

  void clearLeavesTheBackColourOnly() {
    box_->Line(X(0), Y(0), X(199), Y(99), kGreen);
    box_->SetBackColor(Rgb{0, 0, 128});
    box_->Line(X(0), Y(0), X(199), Y(99), kGreen);
    box_->Clear();
    QCOMPARE(box_->CurrentX(), 0.0);
    QCOMPARE(box_->CurrentY(), 0.0);
    QImage expected(box_->Image().size(), QImage::Format_RGB32);
    expected.fill(QColor(0, 0, 128));
    QCOMPARE(box_->Image().convertToFormat(QImage::Format_RGB32), expected);
  }

  // A kept background shows the same picture as drawing it anew, and a changed one is drawn;
  // what a pass drew over it, with any pen, is gone on the next pass.
  void keptBackgroundShowsWhatDrawingWould() {
    const auto background = [&](PictureBox& box, Rgb grid) {
      box.Clear();
      for (int y = 10; y < 100; y += 20) box.Line(X(0), Y(y), X(199), Y(y), grid);
      box.SetForeColor(kYellow);
      box.MoveTo(X(5), Y(5));
      box.Print("Hz");
    };
    const auto curve = [&](PictureBox& box, int lift, int width) {
      box.SetDrawStyle(width == 1 ? PenStyle::DashDot : PenStyle::Solid);
      box.SetDrawWidth(width);
      box.Point(X(0), Y(90), kRed);
      for (int x = 0; x < 200; x += 3) box.LineTo(X(x), Y(90 - (x * lift) % 80), kRed);
      box.LineTo(X(199), Y(99), kRed);  // into the bottom right corner
      box.SetDrawStyle(PenStyle::Solid);
      box.SetDrawWidth(1);
    };
    PictureBox plain;
    plain.resize(204, 104);
    plain.SetBackColor(kBlack);
    struct Pass {
      Rgb grid;
      int lift, width;
    };
    for (const auto& [grid, lift, width] : {Pass{kGreen, 1, 1}, Pass{kGreen, 2, 3}, Pass{kGreen, 3, 2},
                                            Pass{kGreen, 5, 1}, Pass{kYellow, 2, 1}}) {
      background(*box_, grid);
      box_->KeepAsBackground();
      curve(*box_, lift, width);
      background(plain, grid);
      curve(plain, lift, width);
      QCOMPARE(box_->Image(), plain.Image());
      QCOMPARE(box_->CurrentX(), plain.CurrentX());
    }
  }

  // Whatever a pass drew over the kept background, the next pass with the same background
  // starts from that background alone.
  void nextPassStartsFromTheKeptBackground() {
    const auto background = [&](PictureBox& box) {
      box.Clear();
      for (int y = 10; y < 100; y += 20) box.Line(X(0), Y(y), X(199), Y(y), kGreen);
      box.KeepAsBackground();
    };
    PictureBox plain;
    plain.resize(204, 104);
    plain.SetBackColor(kBlack);
    background(plain);
    const std::function<void(PictureBox&)> drawings[] = {
        [&](PictureBox& box) { box.Line(X(100), Y(20), X(100), Y(60), kRed); },
        [&](PictureBox& box) { box.Line(X(190), Y(99), X(199), Y(99), kRed); },
        [&](PictureBox& box) { box.Point(X(50), Y(50), kRed); },
        // More lines than are noted one by one: the whole background is put back.
        [&](PictureBox& box) {
          for (int i = 0; i < 400; ++i) box.Line(X(i % 200), Y(i % 97), X((i + 1) % 200), Y((i * 7) % 97), kRed);
        },
        [&](PictureBox& box) { box.Box(X(20), Y(20), X(40), Y(40), kRed, true); },
        [&](PictureBox& box) {
          box.SetForeColor(kYellow);
          box.MoveTo(X(10), Y(30));  // not at the last grid line's end, on the picture's edge
          box.Print("Hz");
        },
        // Texts wide, tall and bold, running off the picture, beyond ASCII, in two fonts.
        [&](PictureBox& box) {
          box.SetForeColor(kYellow);
          box.SetFontSize(20);
          box.SetFontBold(true);
          box.MoveTo(X(2), Y(30));
          box.Print("W@%jy");
          box.MoveTo(X(150), Y(80));
          box.Print("MWQ_");
          box.SetFontSize(8.25);
          box.SetFontBold(false);
        },
        [&](PictureBox& box) {
          box.SetForeColor(kYellow);
          box.MoveTo(X(60), Y(2));
          box.Print("25 \xc2\xb0" "C");
        },
    };
    for (int width : {1, 3}) {
      for (const auto& draw : drawings) {
        const QByteArray what = QByteArray::number(&draw - drawings) + " at width " + QByteArray::number(width);
        background(*box_);
        box_->SetDrawWidth(width);
        draw(*box_);
        box_->SetDrawWidth(1);
        QVERIFY2(box_->Image() != plain.Image(), what);
        background(*box_);
        QVERIFY2(box_->Image() == plain.Image(), what);
      }
    }
  }

  // Curves drawn a segment of each in turn, crossing, running along each other and over a kept
  // background: gathered by pen, they leave the picture of drawing each line as it comes (the
  // plain box is made to draw every call before the next is made).
  void interleavedCurvesGiveThePictureOfEachLineInTurn_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<bool>("points");
    QTest::newRow("solid 1") << 1 << PenStyle::Solid << false;
    QTest::newRow("solid 2") << 2 << PenStyle::Solid << false;
    QTest::newRow("dash-dot 1") << 1 << PenStyle::DashDot << false;
    QTest::newRow("solid 1, points between") << 1 << PenStyle::Solid << true;
  }

  void interleavedCurvesGiveThePictureOfEachLineInTurn() {
    QFETCH(int, width);
    QFETCH(PenStyle, style);
    QFETCH(bool, points);
    const Rgb colors[] = {kRed, kYellow, Rgb{255, 0, 255}, kGreen};
    // Heights in pixels: a shared flat start, crossings, a steep pulse, a stretch beyond the
    // picture; the third curve runs a pixel off the first for a while.
    const auto height = [](int curve, double x) {
      if (x < 30) return 50.0;
      if (curve == 2 && x < 90) return 50.0 + 0.3 * (x - 30) / 60 + 25 * std::sin(x / 9.0);
      const double wave = std::sin(x / (7.0 + 3 * curve) + curve) * (20 + 10 * curve);
      return 50 + wave + (x > 120 && x < 130 ? 80.0 * (curve - 1) : 0.0);
    };
    PictureBox plain;
    plain.resize(204, 104);
    plain.SetBackColor(kBlack);
    const auto draw = [&](PictureBox& box, bool eachAlone) {
      box.Clear();
      for (int y = 10; y < 100; y += 20) box.Line(X(0), Y(y), X(199), Y(y), Rgb{0, 128, 128});
      box.KeepAsBackground();
      box.SetDrawWidth(width);
      box.SetDrawStyle(style);
      for (double x = 0.9; x < 205; x += 0.91) {
        for (int curve = 0; curve < 4; ++curve) {
          box.Line(X(1) * (x - 0.91), Y(1) * height(curve, x - 0.91), X(1) * x, Y(1) * height(curve, x),
                   colors[curve]);
          if (eachAlone) box.Image();
        }
        if (points && static_cast<int>(x) % 37 == 0) box.Point(X(1) * x, Y(60), kGreen);
      }
      box.SetDrawWidth(1);
      box.SetDrawStyle(PenStyle::Solid);
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second over the kept background
      draw(*box_, false);
      draw(plain, true);
      QCOMPARE(box_->Image(), plain.Image());
    }
  }

  // Lines in turns of three colours, crossing and reaching past the edges, one pen's curve and
  // points leave the pixels a plain painter on a plain image leaves drawing each call as it
  // comes (a curve's connected lines as one polyline).
  void drawsThePixelsOfAPlainPainter_data() {
    QTest::addColumn<PenStyle>("style");
    QTest::newRow("solid") << PenStyle::Solid;
    QTest::newRow("dash") << PenStyle::Dash;
    QTest::newRow("dot") << PenStyle::Dot;
    QTest::newRow("dash-dot-dot") << PenStyle::DashDotDot;
  }

  void drawsThePixelsOfAPlainPainter() {
    QFETCH(PenStyle, style);
    QImage plain(200, 100, QImage::Format_RGB32);
    plain.fill(QColor(0, 0, 0));
    QPainter painter(&plain);
    qor8::SurfacePen state;
    state.drawStyle = style;
    const auto pixel = [&](double xTwips, double yTwips) { return QPointF(xTwips / tx_, yTwips / ty_); };
    box_->SetDrawStyle(style);
    const Rgb colors[] = {kRed, kYellow, kGreen};
    for (int i = 0; i < 300; ++i) {
      // Scattered ends in twips, a quarter of them past an edge.
      const double x1 = X(1) * ((i * 37) % 260 - 30) + i, y1 = Y(1) * ((i * 53) % 140 - 20) + 2 * i;
      const double x2 = x1 + X(1) * ((i * 29) % 61 - 30), y2 = y1 + Y(1) * ((i * 17) % 41 - 20) + 1;
      box_->Line(x1, y1, x2, y2, colors[i % 3]);
      painter.setPen(qor8::MakePen(state, colors[i % 3]));
      painter.drawLine(QLineF(pixel(x1, y1), pixel(x2, y2)));
    }
    std::vector<QPointF> curve;
    for (int i = 0; i <= 100; ++i) {
      const double x = X(2) * i + 0.3 * i, y = Y(50) + Y(45) * std::sin(i / 5.0);
      if (i > 0) box_->LineTo(x, y, kRed);
      box_->MoveTo(x, y);
      curve.push_back(pixel(x, y));
    }
    painter.setPen(qor8::MakePen(state, kRed));
    painter.drawPolyline(curve.data(), static_cast<int>(curve.size()));
    for (int i = 0; i < 40; ++i) {
      const double x = X(5) * i + 0.7 * i, y = Y(2) * i + 0.4 * i;
      box_->Point(x, y, kYellow);
      painter.setPen(qor8::MakePen(qor8::SurfacePen{}, kYellow));
      painter.drawPoint(pixel(x, y));
    }
    painter.end();
    QCOMPARE(box_->Image(), plain);
  }

  void resizeKeepsWhatFits() {
    box_->Point(X(5), Y(5), kRed);
    box_->resize(304, 154);
    QCOMPARE(box_->Image().size(), QSize(300, 150));
    QVERIFY(Is(box_->Image(), 5, 5, kRed));
    QVERIFY(Is(box_->Image(), 250, 120, kBlack));
  }

  // Drawing after a Clear, on a box that grew while hidden (no resize event yet), reaches the
  // whole box and is not clipped to the old size.
  void drawingAfterAClearOnAGrownBoxIsNotClipped() {
    box_->Clear();
    box_->resize(304, 154);
    box_->Line(X(0), Y(120), X(299), Y(120), kGreen);
    box_->KeepAsBackground();
    QCOMPARE(box_->Image().size(), QSize(300, 150));
    QVERIFY(Is(box_->Image(), 250, 120, kGreen));
  }

  void savesBmpAndLoadsItBackUnderTheDrawing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("QorTestR.rpt");
    box_->Line(X(10), Y(10), X(190), Y(10), kGreen);
    box_->Point(X(30), Y(70), kYellow);
    box_->SavePicture(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM"));
    file.close();

    PictureBox other;
    other.resize(204, 104);
    other.SetBackColor(Rgb{255, 255, 255});
    other.LoadPicture(path);
    QVERIFY(Is(other.Image(), 100, 10, kGreen));
    QVERIFY(Is(other.Image(), 30, 70, kYellow));
    QVERIFY(Is(other.Image(), 100, 50, kBlack));
    other.Line(X(100), Y(0), X(100), Y(99), kRed);
    QVERIFY(Is(other.Image(), 100, 50, kRed));
    QVERIFY(Is(other.Image(), 30, 70, kYellow));  // the picture stays under the drawing
    other.Clear();
    QVERIFY(Is(other.Image(), 30, 70, Rgb{255, 255, 255}));
  }

  void fileErrors() {
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QCOMPARE(ErrorOf([&] { box_->SavePicture(""); }), 52);
    QCOMPARE(ErrorOf([&] { box_->SavePicture(dir.filePath("QorTestR.*")); }), 52);
    QCOMPARE(ErrorOf([&] { box_->SavePicture(dir.filePath("missing/QorTestR.001")); }), 76);
    QCOMPARE(ErrorOf([&] { box_->LoadPicture(dir.filePath("absent.rpt")); }), 53);
    // A wildcard name is refused even when a file of that very name exists.
    box_->SavePicture(dir.filePath("real.rpt"));
    QVERIFY(QFile::copy(dir.filePath("real.rpt"), dir.filePath("QorTestR.?")));
    QCOMPARE(ErrorOf([&] { box_->LoadPicture(dir.filePath("QorTestR.?")); }), 52);
    QCOMPARE(ErrorOf([&] { box_->LoadPicture(""); }), 52);
    QCOMPARE(ErrorOf([&] { box_->LoadPicture(text.fileName()); }), 481);
    QVERIFY(!QFile::exists(dir.filePath("QorTestR.*")));
  }

  void mousePressReportsButtonAndTwips() {
    QSignalSpy spy(box_.get(), &PictureBox::MouseDown);
    QTest::mousePress(box_.get(), Qt::RightButton, {}, QPoint(12, 7));
    QTest::mousePress(box_.get(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[0][0].toInt(), 2);
    QCOMPARE(spy[0][1].toDouble(), X(10));
    QCOMPARE(spy[0][2].toDouble(), Y(5));
    QCOMPARE(spy[1][0].toInt(), 1);
    QCOMPARE(spy[1][1].toDouble(), 0.0);
  }
};

QTEST_MAIN(PictureBoxTest)
#include "picture_box_test.moc"
