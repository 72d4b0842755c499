#include "common/ui/main_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <vector>

#include "common/ui/testing/held_input.h"

namespace qor8 {

// Records the key commands the main window's preview hands on.
class PreviewWindow : public QWidget {
 public:
  explicit PreviewWindow(QString steppingKeys = {}) : preview(std::move(steppingKeys)) {
    qApp->installEventFilter(this);
  }
  ~PreviewWindow() override { qApp->removeEventFilter(this); }
  std::vector<std::int16_t> codes;
  KeyPreview preview;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (const auto code = preview.Take(*this, watched, event)) codes.push_back(*code);
    return false;
  }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Once a press: a key held down gives its command at its first press, and again at the
  // keyboard's repeats only when it steps a value (here X and x, the zoom); a start key held
  // starts once. The keys go through the window's own key handling, as the window system gives
  // them.
  void aKeyHeldDownGivesItsCommandOnceUnlessItStepsAValue() {
    PreviewWindow window(QStringLiteral("Xx"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    testing::HoldKey(window, 's', 5);
    testing::HoldKey(window, 'X', 3);
    testing::HoldKey(window, 'x', 2);
    testing::HoldKey(window, 'S', 0);
    QCOMPARE(window.codes, (std::vector<std::int16_t>{'s', 'X', 'X', 'X', 'X', 'x', 'x', 'x', 'S'}));
  }

  // A double click on a button made to click once a press is one click, a press held down is one
  // click at its release, and two clicks apart are two; a plain button clicks twice for a double
  // click.
  void aButtonClicksOnceAPress() {
    QWidget window;
    auto* once = new QPushButton(QStringLiteral("START"), &window);
    auto* plain = new QPushButton(QStringLiteral("plain"), &window);
    once->setGeometry(10, 10, 80, 30);
    plain->setGeometry(100, 10, 80, 30);
    ClickOncePerPress(*once);
    int onceClicks = 0, plainClicks = 0;
    QObject::connect(once, &QPushButton::clicked, [&] { ++onceClicks; });
    QObject::connect(plain, &QPushButton::clicked, [&] { ++plainClicks; });
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    testing::DoubleClick(*plain);
    QCOMPARE(plainClicks, 2);  // the toolkit's own: a double click is two clicks
    testing::DoubleClick(*once);
    QCOMPARE(onceClicks, 1);
    testing::HoldButton(*once, [&] {
      QTest::qWait(50);
      QCOMPARE(onceClicks, 1);  // not yet: a click comes at the release
    });
    QCOMPARE(onceClicks, 2);
    QTest::mouseClick(once->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, testing::MiddleOf(*once));
    QCOMPARE(onceClicks, 3);
    once->click();  // a click of the program's own (the keyboard's space, a test)
    QCOMPARE(onceClicks, 4);
  }

  void keysReachThePreviewOnceAndOnlyFromTheMainWindow() {
    PreviewWindow window;
    auto* field = new QLineEdit(&window);
    QWidget editor;  // a secondary form
    auto* cell = new QLineEdit(&editor);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_S);
    QCOMPARE(field->text(), QStringLiteral("s"));  // the key goes on to the widget
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_A, Qt::MetaModifier);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(window.codes, std::vector<std::int16_t>{'s'});

    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_T);
    QCOMPARE(window.codes.size(), std::size_t{1});
    QCOMPARE(cell->text(), QStringLiteral("t"));
  }

  // A menu that took the focus as the keys went through it keeps the application's focus once it
  // has closed, while the window, without a focus widget of its own, takes its keys itself: a
  // key typed there is seen, once.
  void aKeyIsSeenWhileTheFocusStaysOnAClosedMenu() {
    PreviewWindow window;
    auto* menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Average"));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(menu, Qt::Key_Down);
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!window.focusWidget());
    QCOMPARE(QApplication::focusWidget(), menu);  // the closed menu keeps the focus
    QTest::keyClick(&window, Qt::Key_S);
    QCOMPARE(window.codes, std::vector<std::int16_t>{'s'});
  }
};

}  // namespace qor8

QTEST_MAIN(qor8::MainWindowTest)
#include "main_window_test.moc"
