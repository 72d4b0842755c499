// The Qt dialogs show the texts, titles, buttons and icons they are given and convert the
// file-dialog filters.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "common/ui/qt_dialogs.h"

using qor8::Answer;
using qor8::Buttons;
using qor8::Icon;

namespace {

// Runs the action on the next modal box to appear.
void OnModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      OnModal(action);  // not shown yet
      return;
    }
    action(modal);
  });
}

// The text a label shows: with a buddy, "&&" shows one "&" and a lone "&" marks the next
// character as the mnemonic and is not shown.
QString ShownText(const QLabel& label) {
  const QString text = label.text();
  if (!label.buddy()) return text;
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void filtersConvert_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("descriptions naming their pattern")
        << "All Reports (QorTestR.*)|QorTestR.*|All Reports (*.rpt)|*.rpt|All Files (*.*)|*.*"
        << QStringList{"All Reports (QorTestR.*)", "All Reports (*.rpt)", "All Files (*.*)"};
    QTest::newRow("description without pattern gets it")
        << "Profiles|QorFileR.*" << QStringList{"Profiles (QorFileR.*)"};
    QTest::newRow("blanks inside patterns dropped")
        << "Data| *.dat " << QStringList{"Data (*.dat)"};
    QTest::newRow("several patterns") << "Profiles|QorFileR.*;*.prf"
                                      << QStringList{"Profiles (QorFileR.* *.prf)"};
    QTest::newRow("several patterns with blanks")
        << "Profiles (QorFileR.*; *.prf)|QorFileR.* ; *.prf"
        << QStringList{"Profiles (QorFileR.*; *.prf)"};
    QTest::newRow("other pattern in the description")
        << "Curves (*.txt)|Qor8Equal.*" << QStringList{"Curves (*.txt) (Qor8Equal.*)"};
    QTest::newRow("trailing description without pattern")
        << "Data|*.dat|Orphan" << QStringList{"Data (*.dat)"};
    QTest::newRow("empty pattern skipped") << "Nothing| |Data|*.dat"
                                           << QStringList{"Data (*.dat)"};
    QTest::newRow("empty filter") << "" << QStringList{};
  }

  void filtersConvert() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qor8::QtNameFilters(filter.toStdString()), expected);
  }

  void messageBoxShowsWhatItIsGiven() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    OnModal([&](QWidget* widget) {
      auto box = qobject_cast<QMessageBox*>(widget);
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* button : box->buttons()) buttons << box->standardButton(button);
      box->button(QMessageBox::Retry)->click();
    });
    const Answer answer = dialogs.MessageBox("Error in file\r\nQorFileR.000", "Error # 53 Occured",
                                             Buttons::RetryCancel, Icon::Warning);
    QCOMPARE(answer, Answer::Retry);
    QCOMPARE(title, QString("Error # 53 Occured"));
    QCOMPARE(text, QString("Error in file\nQorFileR.000"));
    QCOMPARE(icon, QMessageBox::Warning);
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Retry, QMessageBox::Cancel}));
  }

  // A box raised from a secondary form belongs to that form (the window manager gives the focus
  // back to the window a box belongs to, and keeps it in front). A window that is not the
  // program's own never owns a box.
  void aBoxBelongsToTheProgramsWindowTheOperatorIsIn() {
    QWidget main;
    auto* form = new QWidget(&main, Qt::Window);
    QWidget stranger;
    main.show();
    form->show();
    stranger.show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    qor8::QtDialogs dialogs(&main, "Qor8Tam");
    for (QWidget* active : {static_cast<QWidget*>(form), &main, &stranger}) {
      active->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), active);
      QWidget* owner = nullptr;
      OnModal([&](QWidget* box) {
        owner = box->parentWidget();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
      });
      dialogs.MessageBox("What is missing, in plain words.", "", Buttons::Ok, Icon::Warning);
      QCOMPARE(owner, active == &stranger ? &main : active);
    }
  }

  void messageBoxWithoutTitleShowsTheProgramName() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    OnModal([&](QWidget* widget) {
      auto box = qobject_cast<QMessageBox*>(widget);
      title = box->windowTitle();
      icon = box->icon();
      box->button(QMessageBox::No)->click();
    });
    QCOMPARE(dialogs.MessageBox("Save?", "", Buttons::YesNoCancel, Icon::Critical), Answer::No);
    QCOMPARE(title, QString("Qor8Tam"));
    QCOMPARE(icon, QMessageBox::Critical);
  }

  // Escape and closing the box answer a Yes/No question No, as the No button does.
  void aYesNoQuestionBackedOutOfIsAnsweredNo() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    const std::function<void(QWidget*)> backOuts[] = {
        [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); },
        [](QWidget* box) { box->close(); },
    };
    for (const auto& backOut : backOuts) {
      OnModal(backOut);
      QCOMPARE(dialogs.MessageBox("Continue?", "", Buttons::YesNo, Icon::Critical), Answer::No);
    }
  }

  void titleLineBreaksBecomeBlanks() {
    QCOMPARE(qor8::TitleLine("Missing File\r\nQorFileR.000"), QString("Missing File QorFileR.000"));
    QCOMPARE(qor8::TitleLine("a\nb\rc"), QString("a b c"));
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    QString title;
    OnModal([&](QWidget* widget) {
      title = widget->windowTitle();
      qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
    });
    dialogs.MessageBox("text", "File Not Found\r\nQorCal.dat");
    QCOMPARE(title, QString("File Not Found QorCal.dat"));
  }

  void inputBoxOffersThePresentValue() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    QString shown;
    OnModal([&](QWidget* widget) {
      auto input = qobject_cast<QInputDialog*>(widget);
      QVERIFY(input);
      QCOMPARE(input->inputMode(), QInputDialog::TextInput);
      QCOMPARE(input->labelText(), QString("Enter the test time"));
      shown = input->textValue();
      input->setTextValue("12.5");
      input->accept();
    });
    QCOMPARE(dialogs.InputBox("Enter the test time", "Time", "0.1"), std::optional<std::string>("12.5"));
    QCOMPARE(shown, QString("0.1"));

    OnModal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    QCOMPARE(dialogs.InputBox("Enter the test time", "Time", "0.1"), std::nullopt);
  }

  // A prompt shows every "&" it holds, alone or doubled, as it is written.
  void inputBoxShowsAmpersandsAsWritten() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Jov");
    for (const QString& prompt : {QStringLiteral(" Frequency between the Lower & Upper Limits"),
                                 QStringLiteral("A&B && C&")}) {
      QString shown;
      OnModal([&](QWidget* widget) {
        shown = ShownText(*widget->findChild<QLabel*>());
        qobject_cast<QDialog*>(widget)->reject();
      });
      QCOMPARE(dialogs.InputBox(prompt.toStdString(), "Setup"), std::nullopt);
      QCOMPARE(shown, prompt);
    }
  }

  void longPromptWrapsInsideTheScreen() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    const QString prompt = QString("Enter the transition point in Db. down from the first level; ").repeated(4);
    QRect box, screen;
    int labelHeight = 0, textHeight = 0;
    OnModal([&](QWidget* widget) {
      screen = widget->screen()->availableGeometry();
      box = widget->frameGeometry();
      auto* label = widget->findChild<QLabel*>();
      QVERIFY(label);
      labelHeight = label->height();
      textHeight = label->heightForWidth(label->width());
      qobject_cast<QDialog*>(widget)->reject();
    });
    QCOMPARE(dialogs.InputBox(prompt.toStdString(), "Setup"), std::nullopt);
    QVERIFY2(box.width() <= 640, qPrintable(QString::number(box.width())));
    QVERIFY(screen.contains(box));
    // The whole prompt shown, on several lines.
    QVERIFY(textHeight > 2 * QFontMetrics(QApplication::font()).height());
    QVERIFY(labelHeight >= textHeight);
  }

  void inputBoxShowsItsPresentTextWhole() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    const QString present = QStringLiteral("RESPONSE PLOT FOR TEST #__________________");
    int editWidth = 0, textWidth = 0;
    OnModal([&](QWidget* widget) {
      auto* edit = widget->findChild<QLineEdit*>();
      editWidth = edit->contentsRect().width();
      textWidth = edit->fontMetrics().horizontalAdvance(present);
      qobject_cast<QDialog*>(widget)->reject();
    });
    QCOMPARE(dialogs.InputBox("Enter a new Test title", "Test Title", present.toStdString()), std::nullopt);
    QVERIFY2(editWidth > textWidth, qPrintable(QString("%1 %2").arg(editWidth).arg(textWidth)));
  }

  // The window manager writes the title in bold beside the window's icon and three buttons: a
  // short text's box still shows it whole ("Test Set... ameters" was cut, and the middle of
  // "Error Loading Default Profile (QorFileR.000)  Error # 53 Occured").
  void shortTextBoxShowsItsWholeTitle() {
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    int boxWidth = 0, needed = 0;
    const auto measure = [&](QWidget* widget) {
      QFont bold = widget->font();
      bold.setBold(true);
      const int buttons = 6 * widget->fontMetrics().height();  // icon, three buttons, spacing
      needed = QFontMetrics(bold).horizontalAdvance(widget->windowTitle()) + buttons;
      boxWidth = widget->width();
      qobject_cast<QDialog*>(widget)->reject();
    };
    OnModal(measure);
    QCOMPARE(dialogs.InputBox("Enter the Test Duration in seconds", "Test Setup Parameters", "600"),
             std::nullopt);
    QVERIFY2(boxWidth >= needed, qPrintable(QString("input box %1 %2").arg(boxWidth).arg(needed)));
    OnModal(measure);
    dialogs.MessageBox("File not found: QorFileR.000",
                       "Error Loading Default Profile (QorFileR.000)  Error # 53 Occured",
                       qor8::Buttons::Ok, qor8::Icon::Warning);
    QVERIFY2(boxWidth >= needed, qPrintable(QString("message box %1 %2").arg(boxWidth).arg(needed)));
  }

  void fileDialogPresetsAndHandsBack() {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    const qor8::FileDialogRequest request{
        qor8::FileDialogKind::Save, "Save Report",
        "All Reports (QorTestR.*)|QorTestR.*|All Reports (*.rpt)|*.rpt", "QorTestR.*"};

    OnModal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    const auto cancelled = dialogs.FileDialog(request);
    QVERIFY(cancelled.cancelled);
    QCOMPARE(cancelled.fileName, std::string("QorTestR.*"));

    QString filter;
    bool native = true;
    OnModal([&](QWidget* widget) {
      auto dialog = qobject_cast<QFileDialog*>(widget);
      QVERIFY(dialog);
      native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
      filter = dialog->selectedNameFilter();
      dialog->selectFile("QorTestR.001");
      QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen = dialogs.FileDialog(request);
    QDir::setCurrent(previous);
    QVERIFY(!native);
    QCOMPARE(filter, QString("All Reports (QorTestR.*)"));
    QVERIFY(!chosen.cancelled);
    QCOMPARE(QString::fromStdString(chosen.fileName), QDir(dir.path()).filePath("QorTestR.001"));
  }

  // The dialog reads `new"A.000` as the list naming "A.000"; the name comes back as typed, so
  // that the program asks about it (no file can have it) rather than writing over A.000.
  void aTypedNameWithAQuoteComesBackAsTyped() {
    QTemporaryDir dir;
    QFile existing(QDir(dir.path()).filePath("A.000"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    QString asked;
    OnModal([&](QWidget* widget) {
      auto dialog = qobject_cast<QFileDialog*>(widget);
      auto edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      edit->setFocus();
      edit->clear();
      QTest::keyClicks(edit, "new\"A.000");
      OnModal([&](QWidget* box) {
        auto* question = qobject_cast<QMessageBox*>(box);
        if (!question) return static_cast<QDialog*>(box)->reject();
        asked = question->text();
        question->button(QMessageBox::No)->click();
      });
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // whatever the dialog made of it
    });
    const auto chosen = dialogs.FileDialog(
        {qor8::FileDialogKind::Save, "Save Profile", "All Files (*.*)|*.*", "QorFileR.*"});
    QDir::setCurrent(previous);
    QVERIFY(chosen.cancelled);
    QVERIFY2(asked.contains("a wildcard (* or ?) or a quote"), qPrintable(asked));
    QCOMPARE(chosen.fileName, std::string("QorFileR.*"));
  }

  // Enter in the name box on the pattern a save dialog proposes, as the File menu's and the
  // start's dialogs propose it: the dialog closes handing it back, the question says that it is
  // a pattern, and Yes shows the dialog again on the first free name, which Enter takes.
  void enterOnTheProposedPatternIsAskedAbout_data() {
    QTest::addColumn<QString>("pattern");
    for (const char* pattern : {"QorFileR.*", "QorFileC.*", "QorFileS.*", "QorTestR.*", "QorTestC.*", "QorTestS.*",
                                "QorDataR.*", "QorDataC.*", "QorDataS.*", "Qor8Equal.*"}) {
      QTest::newRow(pattern) << QString(pattern);
    }
  }
  void enterOnTheProposedPatternIsAskedAbout() {
    QFETCH(QString, pattern);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    const std::string filter = "Files (" + pattern.toStdString() + ")|" + pattern.toStdString() + "|All Files (*.*)|*.*";
    QStringList shown;  // the name box at each Enter, the question's text
    const auto enter = [&](QWidget* widget, const std::function<void(QWidget*)>& next) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog) return static_cast<QDialog*>(widget)->reject();
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      shown << edit->text();
      if (next) OnModal(next);
      QTest::keyClick(edit, Qt::Key_Return);
    };
    const std::function<void(QWidget*)> again = [&](QWidget* w) { enter(w, nullptr); };
    const std::function<void(QWidget*)> yes = [&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box) return static_cast<QDialog*>(widget)->reject();
      shown << box->text();
      OnModal(again);
      box->button(QMessageBox::Yes)->click();
    };
    OnModal([&](QWidget* w) { enter(w, yes); });
    const auto chosen =
        dialogs.FileDialog({qor8::FileDialogKind::Save, "Qor-8 Save", filter, pattern.toStdString()});
    QDir::setCurrent(previous);
    const QString free = QString(pattern).replace("*", "001");
    QCOMPARE(shown, (QStringList{pattern, pattern + " is a pattern, not a name. Do you want to choose a name for this file?",
                                 free}));
    QVERIFY(!chosen.cancelled);
    QCOMPARE(QString::fromStdString(chosen.fileName), QDir(dir.path()).filePath(free));
  }

  // A save over a file that exists asks the toolkit's question, No the default button: No
  // shows the dialog again in the file's folder with its name chosen, Yes hands the name back.
  void saveOverAnExistingFileAsksBeforeReplacing() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("QorFileR.001");
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());  // elsewhere: the second showing finds the folder by the name
    qor8::QtDialogs dialogs(nullptr, "Qor8Tam");
    const qor8::FileDialogRequest request{qor8::FileDialogKind::Save, "Qor-8 Save Profile",
                                          "Profiles (QorFileR.*)|QorFileR.*", "QorFileR.*"};

    QStringList shown;  // each window in turn: a dialog's chosen file, a box's title and text
    bool defaultNo = false;
    // Accepts a file dialog with `file` chosen (none: as it stands), then hands on the next box.
    const auto accept = [&](QWidget* widget, const QString& file, const std::function<void(QWidget*)>& next) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog) return static_cast<QDialog*>(widget)->reject();
      if (!file.isEmpty()) dialog->selectFile(file);
      shown << dialog->selectedFiles().value(0);
      OnModal(next);
      QMetaObject::invokeMethod(dialog, "accept");
    };
    const auto answer = [&](QWidget* widget, QMessageBox::StandardButton button, const std::function<void(QWidget*)>& next) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box) return static_cast<QDialog*>(widget)->reject();
      shown << box->windowTitle() + ": " + box->text();
      defaultNo = box->defaultButton() == box->button(QMessageBox::No) && box->icon() == QMessageBox::Warning;
      if (next) OnModal(next);
      box->button(button)->click();
    };
    const std::function<void(QWidget*)> yes = [&](QWidget* w) { answer(w, QMessageBox::Yes, nullptr); };
    const std::function<void(QWidget*)> again = [&](QWidget* w) { accept(w, {}, yes); };
    const std::function<void(QWidget*)> no = [&](QWidget* w) { answer(w, QMessageBox::No, again); };
    OnModal([&](QWidget* w) { accept(w, path, no); });
    const auto chosen = dialogs.FileDialog(request);
    QDir::setCurrent(previous);
    const QString question = "Qor-8 Save Profile: QorFileR.001 already exists.\nDo you want to replace it?";
    QCOMPARE(shown, (QStringList{path, question, path, question}));
    QVERIFY(defaultNo);
    QVERIFY(!chosen.cancelled);
    QCOMPARE(QString::fromStdString(chosen.fileName), path);
  }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
