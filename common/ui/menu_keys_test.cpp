// A main window's keys and stop sign against its menu bar.
#include "common/ui/menu_keys.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/testing/operator_input.h"

namespace qor8 {
namespace {

using testing::ClickMenuOpen;
using testing::PressWithMenuOpen;
using testing::TypeKey;

// A stand-in for the stop sign: it counts the presses it gets.
class StopSign : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A main window with two menus whose letters are one-key commands too, recording the commands
// run and the menu items picked.
class Window : public QMainWindow {
 public:
  Window() : keys_(*this, u'A', QStringLiteral("Image3"), [this](std::int16_t code) { commands += char(code); }) {
    AddMenu("mnuSystem", "&System", "Max. &Acceleration");
    AddMenu("mnuTest", "&Test Setup", "&Title");
    auto* canvas = new QWidget(this);
    setCentralWidget(canvas);
    sign = new StopSign(canvas);
    sign->setObjectName(QStringLiteral("Image3"));
    sign->setGeometry(320, 200, 40, 40);  // away from the middle of the window
    resize(400, 300);
    qApp->installEventFilter(this);
  }
  ~Window() override { qApp->removeEventFilter(this); }

  std::string commands;
  std::vector<std::string> picked;
  StopSign* sign = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return keys_.Filter(watched, event); }

 private:
  void AddMenu(const char* name, const char* title, const char* item) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->addAction(QString::fromLatin1(item), [this, item] { picked.push_back(item); });
  }

  MainWindowKeys keys_;
};

// A window of the program shown over `widget`, as a help window can lie over the stop sign;
// the main window stays the active one.
std::unique_ptr<QWidget> WindowOver(QWidget& widget) {
  auto over = std::make_unique<QWidget>(widget.window(), Qt::Window);
  over->setGeometry(QRect(widget.mapToGlobal(QPoint(-10, -10)), widget.size() + QSize(20, 20)));
  over->show();
  QApplication::setActiveWindow(widget.window());
  return over;
}

bool AnyMenuOpen() { return QApplication::activePopupWidget() != nullptr; }

}  // namespace

class MenuKeysTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Window> window_;

 private slots:
  void init() {
    window_ = std::make_unique<Window>();
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() { window_.reset(); }

  // A menu closed with Escape leaves the bar neither focused nor highlighted: the letters that
  // follow are commands, and none opens a menu or picks an item. Alt and a letter still open a
  // menu, whose letters pick its items.
  void lettersAfterAMenuClosedWithEscapeAreCommandsAndAltOpensMenus() {
    for (const char* menu : {"mnuSystem", "mnuTest"}) {
      window_->commands.clear();
      QVERIFY(ClickMenuOpen(*window_, menu));
      TypeKey(Qt::Key_Escape);
      for (char key : {'s', 't', 'a'}) {
        TypeKey(key);
        QVERIFY2(!AnyMenuOpen(), menu);
      }
      QCOMPARE(window_->commands, std::string("sta"));
      QTRY_VERIFY(!window_->menuBar()->hasFocus());
      QVERIFY(!window_->menuBar()->activeAction());
    }
    QVERIFY(window_->picked.empty());

    window_->commands.clear();
    TypeKey('t', Qt::AltModifier);
    QVERIFY(AnyMenuOpen());
    TypeKey('t');
    QCOMPARE(window_->picked, std::vector<std::string>{"&Title"});
    QVERIFY(window_->commands.empty());
  }

  // With a menu open, the abort key and a press on the stop sign abort at the first press: the
  // menus close and the abort acts; no item is picked. A press beside the sign, or on another
  // window of the program lying over it, only closes the menu.
  void theAbortKeyAndTheStopSignActWhateverMenuIsOpen() {
    struct Case {
      const char* how;
      std::function<void()> act;
      const char* commands;
      int presses;
      bool covered = false;  // another window of the program lies over the sign
    };
    const Case cases[] = {
        {"a", [] { TypeKey('a'); }, "a", 0},
        {"A", [] { TypeKey('A', Qt::ShiftModifier); }, "A", 0},
        {"on the stop sign", [this] { PressWithMenuOpen(*window_->sign); }, "", 1},
        {"beside it, in the middle", [this] { PressWithMenuOpen(*window_->centralWidget()); }, "", 0},
        {"on a window over it", [this] { PressWithMenuOpen(*window_->sign); }, "", 0, true},
    };
    for (const char* menu : {"mnuSystem", "mnuTest"}) {
      for (const Case& c : cases) {
        window_->commands.clear();
        window_->sign->presses = 0;
        const std::unique_ptr<QWidget> cover = c.covered ? WindowOver(*window_->sign) : nullptr;
        QVERIFY(ClickMenuOpen(*window_, menu));
        c.act();
        QVERIFY2(!AnyMenuOpen(), c.how);
        QVERIFY2(window_->commands == c.commands, c.how);
        QVERIFY2(window_->sign->presses == c.presses, c.how);
      }
    }
    QVERIFY(window_->picked.empty());
  }
};

}  // namespace qor8

QTEST_MAIN(qor8::MenuKeysTest)
#include "menu_keys_test.moc"
