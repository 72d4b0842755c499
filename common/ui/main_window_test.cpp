#include "common/ui/main_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "common/ui/held_keys.h"
#include "common/ui/testing/held_input.h"

namespace qor8 {

// The program's key filter: every event of the application seen by HeldKeys first, as the main
// window's keys see them.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(QString steppingKeys = {}) : held(std::move(steppingKeys)) { qApp->installEventFilter(this); }
  ~KeyFilter() override { qApp->removeEventFilter(this); }
  HeldKeys held;
  std::function<bool(QObject*, QEvent*)> then;  // what the window's filter does with the rest

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (held.Repeat(*event)) return true;
    return then && then(watched, event);
  }
};

// Records the key commands the main window's preview hands on.
class PreviewWindow : public QWidget {
 public:
  explicit PreviewWindow(QString steppingKeys = {}) : keys(std::move(steppingKeys)) {
    keys.then = [this](QObject* watched, QEvent* event) {
      if (const auto code = preview.Take(*this, watched, event)) codes.push_back(*code);
      return false;
    };
  }
  std::vector<std::int16_t> codes;
  KeyFilter keys;
  KeyPreview preview;
};

const testing::Repeats kEveryWayOfRepeating[] = {testing::Repeats::kPairsSomeMarked, testing::Repeats::kPairsUnmarked};

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Once a press: a key held down gives its command at its first press, and again at the
  // keyboard's repeats only when it steps a value (here X and x, the zoom); a start key held
  // starts once. The keys go through the window's own key handling, as the window system gives
  // them, their repeats marked or not.
  void aKeyHeldDownGivesItsCommandOnceUnlessItStepsAValue() {
    for (const testing::Repeats how : kEveryWayOfRepeating) {
      PreviewWindow window(QStringLiteral("Xx"));
      window.show();
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      testing::HoldKey(window, 's', 5, {}, how);
      testing::HoldKey(window, 'X', 3, {}, how);
      testing::HoldKey(window, 'x', 2, {}, how);
      testing::HoldKey(window, 'S', 0, {}, how);
      QVERIFY2(window.codes == (std::vector<std::int16_t>{'s', 'X', 'X', 'X', 'X', 'x', 'x', 'x', 'S'}),
               QByteArray::number(int(how)));
    }
  }

  // A key held down on a focused button clicks it once, however its repeats come: Space (the
  // button clicks as the key goes up), Return and Enter (a default button clicks as the key goes
  // down) and the button's letter with Alt (its mnemonic, a shortcut of the application).
  void aKeyHeldDownClicksAFocusedButtonOnce() {
    struct Case {
      const char* how;
      testing::HeldKeyPress key;
    };
    const Case cases[] = {
        {"Space", {Qt::Key_Space, QStringLiteral(" ")}},
        {"Return", {Qt::Key_Return, QStringLiteral("\r")}},
        {"Enter", {Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier}},
        {"Alt+S", {Qt::Key_S, QStringLiteral("s"), Qt::AltModifier}},
    };
    KeyFilter keys;
    QWidget window;
    auto* start = new QPushButton(QStringLiteral("&START"), &window);
    start->setAutoDefault(true);
    int clicks = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    start->setFocus();
    for (const Case& c : cases) {
      for (const testing::Repeats how : kEveryWayOfRepeating) {
        clicks = 0;
        // A mnemonic clicks a moment after its press: the repeats come after that moment.
        const bool mnemonic = c.key.modifiers & Qt::AltModifier;
        testing::HoldKey(window, c.key, 6, mnemonic ? std::function<void()>([] { QTest::qWait(150); }) : nullptr, how);
        QTRY_VERIFY(clicks >= 1);
        if (mnemonic) QTest::qWait(150);
        QVERIFY2(clicks == 1, (c.how + (" clicked " + std::to_string(clicks)) + " times, repeats " +
                               std::to_string(int(how))).c_str());
      }
    }
  }

  // A press that follows a press of its key with no release between is a press of its own: the
  // release went to a window that closed on the first press (Escape or Return on a box), or to
  // another program. Each gives its command.
  void aPressWithNoReleaseBeforeItIsAPressOfItsOwn() {
    PreviewWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    testing::HoldKey(window, 'a', 2, {}, testing::Repeats::kPressesUnmarked);
    QCOMPARE(window.codes, (std::vector<std::int16_t>{'a', 'a', 'a'}));
  }

  // A double or a triple click on a button made to click once a press is one click, a press held
  // down is one click at its release, and two clicks apart are two; a plain button clicks at
  // every press of a double or a triple click.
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
    const int apart = QApplication::doubleClickInterval() / 2;
    testing::DoubleClick(*plain);
    QCOMPARE(plainClicks, 2);  // the toolkit's own: a double click is two clicks
    testing::TripleClick(*plain, apart);
    QCOMPARE(plainClicks, 5);
    testing::DoubleClick(*once);
    QCOMPARE(onceClicks, 1);
    testing::TripleClick(*once, apart);
    QCOMPARE(onceClicks, 2);
    testing::HoldButton(*once, [&] {
      QTest::qWait(50);
      QCOMPARE(onceClicks, 2);  // not yet: a click comes at the release
    });
    QCOMPARE(onceClicks, 3);
    QTest::mouseClick(once->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, testing::MiddleOf(*once));
    QCOMPARE(onceClicks, 4);
    once->click();  // a click of the program's own (the keyboard's space, a test)
    QCOMPARE(onceClicks, 5);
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
