// A control's caption is set small enough to show whole inside its box at any window size.
#include <QFontMetricsF>
#include <QLabel>
#include <QtTest>

#include "common/ui/design_controls.h"
#include "common/ui/design_layout.h"

class DesignLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void framedCaptionShowsWhole_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRectF>("twips");
    QTest::newRow("status panel field") << QStringLiteral("  DRIVE LEVEL= 3.8 %")
                                        << QRectF(5640, 5760, 1680, 240);
    QTest::newRow("units at the end") << QStringLiteral("  U.LIMIT = 5000. Hz.")
                                      << QRectF(240, 5280, 1680, 240);
    QTest::newRow("narrow box") << QStringLiteral("  WIDTH = 10. Msec.")
                                << QRectF(240, 5760, 1200, 240);
  }
  void framedCaptionShowsWhole() {
    QFETCH(QString, caption);
    QFETCH(QRectF, twips);
    QWidget form;
    qor8::DesignLayout layout(QSizeF(9480, 6210));
    QLabel* label = qor8::AddDesignLabel(layout, form, "lblField", "", twips, true);
    label->setText(caption);
    // Every client width from a small screen to a large one, in the design's proportions.
    for (int width = 600; width <= 1700; width += 25) {
      layout.Apply(QSize(width, width * 6210 / 9480), 96);
      const QFontMetricsF metrics(label->font());
      // A framed label indents its text by half an 'x' on the side it is aligned to.
      const double indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
      const double shown = label->contentsRect().width() - indent;
      QVERIFY2(metrics.horizontalAdvance(caption) <= shown,
               qPrintable(QStringLiteral("clipped at client width %1").arg(width)));
    }
  }

  // A caption changed before the first layout is fitted by it; changed later, it is fitted again.
  void captionIsFittedWhenFirstLaidOutAndOnEachChange() {
    QWidget form;
    qor8::DesignLayout layout(QSizeF(9480, 6210));
    const QRectF twips(240, 5760, 1200, 240);
    QLabel* label = qor8::AddDesignLabel(layout, form, "lblField", "", twips, true);
    const auto fits = [&] {
      const QFontMetricsF metrics(label->font());
      const double indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
      return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width() - indent;
    };
    label->setText(QStringLiteral("  WIDTH = 10. Msec."));
    layout.Refit(label);
    layout.Apply(QSize(1024, 1024 * 6210 / 9480), 96);
    QVERIFY(fits());
    QCOMPARE(label->geometry(), layout.Map(twips).toAlignedRect());
    const double before = label->font().pointSizeF();
    label->setText(QStringLiteral("  WIDTH = 1000000. Msec."));
    layout.Refit(label);
    QVERIFY(fits());
    QVERIFY(label->font().pointSizeF() < before);
  }

  void controlPastTheBottomEdgeIsLiftedIntoView() {
    QWidget form;
    qor8::DesignLayout layout(QSizeF(9480, 6210));
    QLabel* status = qor8::AddDesignLabel(layout, form, "lblStatus", "Status", {240, 6000, 7095, 240}, false);
    QLabel* field = qor8::AddDesignLabel(layout, form, "lblField", "Field", {240, 5760, 1680, 240}, true);
    const QSize client(1024, 682);
    layout.Apply(client, 96);
    QVERIFY(status->geometry().bottom() < client.height());
    QCOMPARE(status->geometry().left(), field->geometry().left());
    QCOMPARE(status->height(), field->height());
    // A control inside the form keeps its design place.
    QCOMPARE(field->geometry(), layout.Map(QRectF(240, 5760, 1680, 240)).toAlignedRect());
  }
};

QTEST_MAIN(DesignLayoutTest)
#include "design_layout_test.moc"
