#include "common/ui/main_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <vector>

namespace qor8 {

// Records the key commands the main window's preview hands on.
class PreviewWindow : public QWidget {
 public:
  PreviewWindow() { qApp->installEventFilter(this); }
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
