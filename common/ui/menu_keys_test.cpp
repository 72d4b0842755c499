// A main window's keys and stop sign against its menu bar.
#include "common/ui/menu_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/help_window.h"
#include "common/ui/testing/operator_input.h"

namespace qor8 {
namespace {

using testing::ClickMenuOpen;
using testing::PressThroughBox;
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
  Window()
      : keys_(*this, u'A', QStringLiteral("Image3"), QStringLiteral("imgSine"),
              [this](std::int16_t code) {
                commands += char(code);
                if (during) during();
              }) {
    keys_.FollowStarts(starts);
    AddMenu("mnuSystem", "&System", "Max. &Acceleration");
    QMenu* test = AddMenu("mnuTest", "&Test Setup", "&Title");
    QMenu* mode = test->addMenu(QStringLiteral("Control Mode"));
    for (const char* item : {"Average", "Manual"}) {
      mode->addAction(QString::fromLatin1(item), [this, item] { picked.push_back(item); });
    }
    auto* canvas = new QWidget(this);
    setCentralWidget(canvas);
    sign = new StopSign(canvas);
    sign->setObjectName(QStringLiteral("Image3"));
    sign->setGeometry(700, 480, 40, 40);  // in a corner of the window, beside its boxes
    lamp = new QWidget(canvas);  // shown while a test runs
    lamp->setObjectName(QStringLiteral("imgSine"));
    lamp->setGeometry(700, 430, 40, 40);
    lamp->hide();
    resize(760, 560);
    qApp->installEventFilter(this);
  }
  ~Window() override { qApp->removeEventFilter(this); }

  std::string commands;
  std::function<void()> during;  // what goes on while a command runs (the keys of a box)
  std::vector<std::string> picked;
  StopSign* sign = nullptr;
  QWidget* lamp = nullptr;  // the run lamp
  OutsideCommands starts;   // a start asks its questions while a StartQuestions on it lives

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return keys_.Filter(watched, event); }

 private:
  QMenu* AddMenu(const char* name, const char* title, const char* item) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->addAction(QString::fromLatin1(item), [this, item] { picked.push_back(item); });
    return menu;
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

// How the window stands: at rest, a test running (its run lamp shown), or a start asking its
// questions (the lamp not yet shown).
enum class Run { kAtRest, kRunning, kStartAsking };

// The window set to stand as `run` says while this lives.
class Standing {
 public:
  Standing(Window& window, Run run) {
    window.lamp->setVisible(run == Run::kRunning);
    if (run == Run::kStartAsking) questions_.emplace(window.starts, 1u);
  }

 private:
  std::optional<StartQuestions> questions_;
};

// The boxes of the program, each modal to the main window as the Dialogs port shows them.
enum class BoxKind { kMessage, kInput, kFile, kDialog };

std::unique_ptr<QDialog> MakeBox(BoxKind kind, QWidget& owner) {
  switch (kind) {
    case BoxKind::kMessage:
      return std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Box"), QStringLiteral("Text"),
                                           QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, &owner);
    case BoxKind::kInput: {
      auto box = std::make_unique<QInputDialog>(&owner);
      box->setLabelText(QStringLiteral("Name"));
      return box;
    }
    case BoxKind::kFile: {
      auto box = std::make_unique<QFileDialog>(&owner);
      box->setOption(QFileDialog::DontUseNativeDialog);
      return box;
    }
    case BoxKind::kDialog: {  // a dialog with buttons only, as a printer set-up may show one
      auto box = std::make_unique<QDialog>(&owner);
      auto* layout = new QVBoxLayout(box.get());
      layout->addWidget(new QPushButton(QStringLiteral("&Options"), box.get()));
      layout->addWidget(new QPushButton(QStringLiteral("Close"), box.get()));
      return box;
    }
  }
  return nullptr;
}

struct BoxOutcome {
  bool open = false;      // the box still open after the act
  bool answered = false;  // a button of a message box was pressed
  QString typed;          // the text of the box's line edit
};

// Runs `act` inside `box` shown modal (its own event loop running), then closes it.
BoxOutcome InsideBox(QDialog& box, const std::function<void()>& act) {
  BoxOutcome outcome;
  QTimer::singleShot(0, &box, [&] {
    const bool focused = QTest::qWaitFor([&box] {
      const QWidget* focus = QApplication::focusWidget();
      return focus && focus->window() == &box;
    });
    if (focused) act();
    QTest::qWait(20);  // what the act posted is delivered
    outcome.open = box.isVisible();
    if (auto* message = qobject_cast<QMessageBox*>(&box)) outcome.answered = message->clickedButton() != nullptr;
    if (auto* edit = box.findChild<QLineEdit*>()) outcome.typed = edit->text();
    box.reject();
  });
  box.exec();
  return outcome;
}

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

  // Whatever last held the focus (a menu whose item was picked with the keys, a menu closed by a
  // click or with Escape, a box closed with Escape or a button), each letter typed into the window
  // runs its command once, and none opens a menu.
  void lettersAreCommandsWhateverLastHeldTheFocus() {
    struct Case {
      const char* how;
      std::function<void()> disturb;
      std::vector<std::string> picked;
    };
    const auto closeBox = [this](const std::function<void(QMessageBox&)>& close) {
      QMessageBox box(QMessageBox::Warning, QStringLiteral("Box"), QStringLiteral("Text"),
                      QMessageBox::Ok | QMessageBox::Cancel, window_.get());
      InsideBox(box, [&] { close(box); });
      QApplication::setActiveWindow(window_.get());  // as the window manager gives it back
    };
    const Case cases[] = {
        {"a submenu's item picked with the keys",
         [this] {
           QVERIFY(ClickMenuOpen(*window_, "mnuTest"));
           for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}) {
             TypeKey(key);
           }
         },
         {"Manual"}},
        {"a menu gone through with the keys, closed with Escape",
         [this] {
           QVERIFY(ClickMenuOpen(*window_, "mnuTest"));
           for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape}) {
             TypeKey(key);
           }
         },
         {}},
        {"a menu opened with Alt, closed with Escape",
         [] {
           TypeKey('s', Qt::AltModifier);
           TypeKey(Qt::Key_Down);
           TypeKey(Qt::Key_Escape);
         },
         {}},
        {"a menu closed by a click",
         [this] {
           QVERIFY(ClickMenuOpen(*window_, "mnuTest"));
           TypeKey(Qt::Key_Down);
           PressWithMenuOpen(*window_->centralWidget());
         },
         {}},
        {"a box closed with Escape", [&] { closeBox([](QMessageBox&) { TypeKey(Qt::Key_Escape); }); }, {}},
        {"a box closed with a button",
         [&] { closeBox([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }); },
         {}},
    };
    for (const Case& c : cases) {
      window_->commands.clear();
      window_->picked.clear();
      c.disturb();
      QTRY_VERIFY2(!AnyMenuOpen() && QApplication::activeWindow() == window_.get(), c.how);
      QVERIFY2(window_->picked == c.picked, c.how);
      for (char key : {'s', 'o', 'a'}) TypeKey(key);
      QVERIFY2(!AnyMenuOpen(), c.how);
      QVERIFY2(window_->commands == "soa", (c.how + (" ran " + window_->commands)).c_str());
    }
  }

  // A key typed into a field that leaves it to the window runs its command once, even when keys
  // were typed while the command ran (a box opened and closed from the keyboard) and the focus
  // came back to the window itself: the press still on its way to the window is not taken again.
  void aKeyRunsItsCommandOnceThoughKeysAreTypedWhileItRuns() {
    auto* field = new QWidget(window_->centralWidget());  // a focusable control that takes no keys
    field->setFocusPolicy(Qt::StrongFocus);
    field->show();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    window_->during = [this] {
      window_->during = nullptr;
      TypeKey('s', Qt::AltModifier);
      TypeKey(Qt::Key_Escape);
      TypeKey(Qt::Key_Escape);
      window_->setFocus();
    };
    TypeKey('e');
    QCOMPARE(window_->commands, std::string("e"));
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

  // While a test runs (the run lamp shows, or a start asks its questions), a press on the stop
  // sign beside any box of the program aborts at that press, once however often the window
  // system reports it; the box never sees the press and stays open. Nothing at rest, beside the
  // sign, or on the box lying over the sign.
  void theStopSignAbortsThroughEveryBoxWhileATestRuns() {
    struct Case {
      const char* how;
      Run run;
      bool boxOverSign;
      bool pressOnSign;
      int presses;
    };
    const Case cases[] = {
        {"on the stop sign", Run::kRunning, false, true, 1},
        {"on the stop sign, a start asking", Run::kStartAsking, false, true, 1},
        {"at rest", Run::kAtRest, false, true, 0},
        {"beside the sign", Run::kRunning, false, false, 0},
        {"on the box over the sign", Run::kRunning, true, true, 0},
    };
    std::uint32_t time = 1000;
    for (const BoxKind kind : {BoxKind::kMessage, BoxKind::kInput, BoxKind::kFile}) {
      for (const Case& c : cases) {
        window_->sign->presses = 0;
        const Standing standing(*window_, c.run);
        const std::unique_ptr<QDialog> box = MakeBox(kind, *window_);
        box->move(c.boxOverSign ? window_->sign->mapToGlobal(QPoint(-20, -20)) : window_->mapToGlobal(QPoint(0, 0)));
        QWidget& target = c.pressOnSign ? *window_->sign : *window_->centralWidget();
        bool taken = false;
        const BoxOutcome outcome = InsideBox(*box, [&] { taken = PressThroughBox(target, ++time); });
        const QByteArray name = QByteArray(c.how) + " in box " + QByteArray::number(int(kind));
        QVERIFY2(window_->sign->presses == c.presses, name);
        QVERIFY2(taken == (c.presses == 1), name);
        QVERIFY2(outcome.open && !outcome.answered, name);
      }
    }
  }

  // While a test runs, the abort key typed in a message box aborts and leaves the box open (its
  // Abort button unpressed); in a dialog it is the dialog's letter: typed in an input box or a file
  // dialog's name, a search in a file dialog's list, a button's letter.
  void theAbortKeyAbortsInAMessageBoxAndIsTheLetterOfADialog() {
    struct Case {
      const char* how;
      BoxKind kind;
      Run run;
      std::function<void()> type;
      const char* commands;
      const char* typed;  // the text of the box's line edit then; null: not looked at
    };
    // The list of files of the open file dialog given the focus, then `key` typed.
    const auto inFileList = [](char key) {
      return [key] {
        QWidget* dialog = QApplication::activeModalWidget();
        QAbstractItemView* list = nullptr;  // the list of files or its detail view, whichever shows
        for (auto* view : dialog ? dialog->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>{}) {
          const QString name = view->objectName();
          if ((name == QLatin1String("listView") || name == QLatin1String("treeView")) && view->isVisible()) list = view;
        }
        QVERIFY(list);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        TypeKey(key);
      };
    };
    const Case cases[] = {
        {"a in a message box", BoxKind::kMessage, Run::kRunning, [] { TypeKey('a'); }, "a", ""},
        {"A in a message box", BoxKind::kMessage, Run::kRunning, [] { TypeKey('A', Qt::ShiftModifier); }, "A", ""},
        {"a in a message box, a start asking", BoxKind::kMessage, Run::kStartAsking, [] { TypeKey('a'); }, "a", ""},
        {"a in a message box at rest", BoxKind::kMessage, Run::kAtRest, [] { TypeKey('a'); }, "", ""},
        {"a in an input box", BoxKind::kInput, Run::kRunning, [] { TypeKey('a'); }, "", "a"},
        {"a in a file dialog", BoxKind::kFile, Run::kRunning, [] { TypeKey('a'); }, "", "a"},
        {"a in a file dialog's list", BoxKind::kFile, Run::kRunning, inFileList('a'), "", nullptr},
        {"a in a file dialog's list, a start asking", BoxKind::kFile, Run::kStartAsking, inFileList('a'), "", nullptr},
        {"A in a file dialog's list", BoxKind::kFile, Run::kRunning, [&] { inFileList('A')(); }, "", nullptr},
        {"a at a dialog's button", BoxKind::kDialog, Run::kRunning, [] { TypeKey('a'); }, "", nullptr},
    };
    for (const Case& c : cases) {
      window_->commands.clear();
      const Standing standing(*window_, c.run);
      const std::unique_ptr<QDialog> box = MakeBox(c.kind, *window_);
      const BoxOutcome outcome = InsideBox(*box, c.type);
      QVERIFY2(window_->commands == c.commands, c.how);
      if (c.typed) QVERIFY2(outcome.typed == QLatin1String(c.typed), c.how);
      if (*c.commands) QVERIFY2(outcome.open && !outcome.answered, c.how);
    }
  }

  // The program's windows beside the main one (the help window, a profile editor) while a test
  // runs: the abort key aborts wherever it would not be typed, whatever holds the focus (nothing
  // in a window just opened, the window itself, its page, a grid, a button, what Tab went to), and
  // the window stays; in an edit line it is the letter typed. At rest it does nothing. The keys
  // come as the window system gives them: to the window, which hands them to its focus, or takes
  // them itself when it has none.
  void theAbortKeyAbortsInAnotherWindowUnlessItIsTyped() {
    enum class Focus { kNone, kWindow, kPage, kGrid, kButton, kTabbed, kEditLine };
    struct Case {
      const char* how;
      bool help;  // the help window, else an editor
      Focus focus;
      Run run;
      char key;
      const char* commands;
    };
    const Case cases[] = {
        {"the help window just opened", true, Focus::kNone, Run::kRunning, 'a', "a"},
        {"the help window just opened, A", true, Focus::kNone, Run::kRunning, 'A', "A"},
        {"the help window just opened, a start asking", true, Focus::kNone, Run::kStartAsking, 'a', "a"},
        {"the help window, its page clicked", true, Focus::kWindow, Run::kRunning, 'a', "a"},
        {"the help window at rest", true, Focus::kNone, Run::kAtRest, 'a', ""},
        {"an editor just opened", false, Focus::kNone, Run::kRunning, 'a', "a"},
        {"an editor's read-only text", false, Focus::kPage, Run::kRunning, 'a', "a"},
        {"an editor's grid", false, Focus::kGrid, Run::kRunning, 'a', "a"},
        {"an editor's button", false, Focus::kButton, Run::kRunning, 'a', "a"},
        {"an editor after Tab", false, Focus::kTabbed, Run::kRunning, 'a', "a"},
        {"an editor's edit line", false, Focus::kEditLine, Run::kRunning, 'a', ""},
    };
    for (const Case& c : cases) {
      window_->commands.clear();
      const Standing standing(*window_, c.run);
      std::unique_ptr<QWidget> other;
      if (c.help) {
        other = std::make_unique<HelpWindow>(QStringLiteral(":/none.html"), QStringLiteral("Help"));
      } else {
        other = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(other.get());
        for (QWidget* control : std::initializer_list<QWidget*>{new QTextEdit(other.get()), new QTableWidget(2, 2),
                                                                new QPushButton(QStringLiteral("&Update")),
                                                                new QLineEdit}) {
          layout->addWidget(control);
        }
        other->findChild<QTextEdit*>()->setReadOnly(true);
      }
      other->show();
      QApplication::setActiveWindow(other.get());
      QVERIFY2(QTest::qWaitForWindowActive(other.get()), c.how);
      QWidget* focus = nullptr;
      switch (c.focus) {
        case Focus::kNone: break;
        case Focus::kWindow: focus = other.get(); break;
        case Focus::kPage: case Focus::kTabbed: focus = other->findChild<QTextEdit*>(); break;
        case Focus::kGrid: focus = other->findChild<QTableWidget*>(); break;
        case Focus::kButton: focus = other->findChild<QPushButton*>(); break;
        case Focus::kEditLine: focus = other->findChild<QLineEdit*>(); break;
      }
      if (focus) {
        focus->setFocus();
        QTRY_VERIFY2(other->focusWidget() == focus, c.how);
      } else if (QWidget* given = other->focusWidget()) {
        given->clearFocus();  // as the window system shows a window: nothing in it has the focus
      }
      if (c.focus == Focus::kTabbed) {
        QTest::keyClick(other->windowHandle(), Qt::Key_Tab);
        QVERIFY2(other->focusWidget() != focus, c.how);
      }
      QTest::keyClick(other->windowHandle(), c.key, c.key == 'A' ? Qt::ShiftModifier : Qt::NoModifier);
      QVERIFY2(window_->commands == c.commands, (c.how + (" ran " + window_->commands)).c_str());
      QVERIFY2(other->isVisible(), c.how);
      if (c.focus == Focus::kEditLine) QVERIFY2(other->findChild<QLineEdit*>()->text() == "a", c.how);
    }
  }
};

}  // namespace qor8

QTEST_MAIN(qor8::MenuKeysTest)
#include "menu_keys_test.moc"
