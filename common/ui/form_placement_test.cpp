// Secondary windows open centred on their owner, inside the screen's free area.
#include <QVBoxLayout>
#include <QtTest>

#include "common/ui/form_placement.h"

// The placement rows check the arithmetic of FormPlacement on plain rectangles, with no window
// involved. The other two tests open real windows through ShowForm and compare centres, since the
// exact position depends on the window frame.
class FormPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placement_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("expected");
    // A 1024x700 screen whose top 24 pixels are a panel.
    QTest::newRow("centred on the owner")
        << QSize(400, 300) << QRect(0, 24, 1024, 676) << QRect(312, 212, 400, 300);
    // The width 1240 is cut to 1024, which fills the free area from x = 0. The height fits, so y
    // is 24 + (676 - 400) / 2 = 162.
    QTest::newRow("wider than the screen: shrunk to its free area")
        << QSize(1240, 400) << QRect(0, 24, 1024, 676) << QRect(0, 162, 1024, 400);
    QTest::newRow("taller than the free area") << QSize(640, 900) << QRect(0, 24, 1024, 676)
                                               << QRect(192, 24, 640, 676);
    // Centred on the owner's middle (0, 600), the form would start at (-200, 450) and end below
    // the screen. It is moved right to x = 0 and up to y = 700 - 300 = 400.
    QTest::newRow("owner near a corner: kept inside")
        << QSize(400, 300) << QRect(-100, 500, 200, 200) << QRect(0, 400, 400, 300);
  }
  void placement() {
    QFETCH(QSize, wanted);
    QFETCH(QRect, owner);
    QFETCH(QRect, expected);
    QCOMPARE(qor8::FormPlacement(wanted, owner, QRect(0, 24, 1024, 676)), expected);
  }

  void shownFormIsPlacedByItsOwner() {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QWidget form(&owner, Qt::Window);
    form.resize(200, 100);
    qor8::ShowForm(form, owner);
    QVERIFY(form.isVisible());
    // Within the few pixels of a window frame.
    QVERIFY((form.geometry().center() - owner.frameGeometry().center()).manhattanLength() <= 8);
  }

  // The form gets no resize() here, so its size has to come from the layout: the fixed 300 x 200
  // content plus margins, hence the >= checks.
  void formSizedByItsLayoutIsCentredAtThatSize() {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QWidget form(&owner, Qt::Window);
    auto* layout = new QVBoxLayout(&form);
    auto* content = new QWidget(&form);
    content->setFixedSize(300, 200);
    layout->addWidget(content);
    qor8::ShowForm(form, owner);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.width() >= 300 && form.height() >= 200);
    QVERIFY((form.geometry().center() - owner.frameGeometry().center()).manhattanLength() <= 8);
  }
};

QTEST_MAIN(FormPlacementTest)
#include "form_placement_test.moc"
