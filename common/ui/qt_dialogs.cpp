#include "common/ui/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSpacerItem>
#include <algorithm>
#include <optional>

#include "common/ui/printer.h"
#include "common/ui/qt_text.h"

namespace qor8 {

namespace {

// "*.prf ; *.000" -> "*.prf *.000"
QString NormalisePatterns(const QString& patterns) {
  QStringList parts;
  for (const QString& part : patterns.split(QLatin1Char(';'))) {
    QString pattern = part;
    pattern.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!pattern.isEmpty()) parts << pattern;
  }
  return parts.join(QLatin1Char(' '));
}

// True when the description ends with "(patterns)" naming the same patterns.
bool EndsWithPatterns(const QString& description, const QString& patterns) {
  const QString trimmed = description.trimmed();
  if (!trimmed.endsWith(QLatin1Char(')'))) return false;
  const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
  if (open < 0) return false;
  const QString inside = trimmed.mid(open + 1, trimmed.size() - open - 2);
  QString blankSeparated = inside;
  blankSeparated.replace(QLatin1Char(' '), QLatin1Char(';'));
  return NormalisePatterns(blankSeparated) == patterns;
}

struct ButtonMap {
  QMessageBox::StandardButton button;
  Answer answer;
};

constexpr ButtonMap kButtonMap[] = {
    {QMessageBox::Ok, Answer::Ok},       {QMessageBox::Cancel, Answer::Cancel},
    {QMessageBox::Abort, Answer::Abort}, {QMessageBox::Retry, Answer::Retry},
    {QMessageBox::Ignore, Answer::Ignore}, {QMessageBox::Yes, Answer::Yes},
    {QMessageBox::No, Answer::No},
};

QList<QMessageBox::StandardButton> ButtonsOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {QMessageBox::Ok};
    case Buttons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case Buttons::AbortRetryIgnore:
      return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case Buttons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return {QMessageBox::Yes, QMessageBox::No};
    case Buttons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok};
}

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

Answer AnswerOf(QMessageBox::StandardButton button, Buttons shown) {
  for (const ButtonMap& entry : kButtonMap) {
    if (entry.button == button) return entry.answer;
  }
  // Closed without a button (no escape button): the last button's answer, which is the
  // cancelling one in every set.
  return AnswerOf(ButtonsOf(shown).back(), shown);
}

// Keeps the last name the operator typed into the dialog's name box while it holds a double
// quote: the dialog reads such a name as a quoted list and hands back another name
// (`new"A.000` as "A.000"), which the program would then write over. Handed back as typed,
// the quote has the name refused.
class TypedQuote : public QObject {
 public:
  explicit TypedQuote(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        typed_ = text.contains(QLatin1Char('"')) ? text : QString();
      });
    }
  }
  std::optional<QString> Name() const {
    if (typed_.isEmpty()) return std::nullopt;
    return dialog_.directory().filePath(typed_);
  }

 private:
  QFileDialog& dialog_;
  QString typed_;
};

// The width a window's title bar needs for the whole title: the window manager draws it in bold,
// beside the window's icon and its three buttons (about six lines' height in all).
int TitleBarWidth(const QWidget& window) {
  QFont bold = window.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 6 * window.fontMetrics().height();
}

// A message box as wide as its title bar needs, up to about 100 characters: the box sizes itself
// to its text alone, and a short text under a long title ("Error Loading Default Profile
// (QorFileR.000)  Error # 53 Occured") hid the middle of the title.
void FitMessageBoxToTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const int width = std::min(TitleBarWidth(box), 100 * box.fontMetrics().averageCharWidth());
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// An input box as wide as its prompt, its present text and its title ask, up to about 80
// characters: a longer prompt wraps instead of widening the box past the screen's edge, out of
// reach of its buttons, and a shorter box does not hide the start of the present text or cut
// its title.
void FitInputBox(QInputDialog& dialog, const QString& present) {
  const QFontMetrics metrics = dialog.fontMetrics();
  const int widest = 80 * metrics.averageCharWidth();
  if (auto* label = dialog.findChild<QLabel*>()) {
    label->setWordWrap(true);
    const int lineWidth = metrics.boundingRect(QRect(), 0, label->text()).width();
    label->setMinimumWidth(std::min(lineWidth, widest));
  }
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    const int textWidth = metrics.horizontalAdvance(present) + 3 * metrics.averageCharWidth();
    const int titleWidth = TitleBarWidth(dialog);
    edit->setMinimumWidth(std::min(std::max(textWidth, titleWidth), widest));
  }
}

}  // namespace

QString TitleLine(QString title) {
  title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  title.replace(QLatin1Char('\r'), QLatin1Char(' '));
  title.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return title;
}

QStringList QtNameFilters(std::string_view filter) {
  const QStringList fields = ToQString(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    const QString description = fields[i].trimmed();
    const QString patterns = NormalisePatterns(fields[i + 1]);
    if (patterns.isEmpty()) continue;
    if (EndsWithPatterns(description, patterns)) {
      result << description;
    } else if (description.isEmpty()) {
      result << QStringLiteral("(%1)").arg(patterns);
    } else {
      result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
  }
  return result;
}

QtDialogs::QtDialogs(QWidget* parent, std::string programName, Printer* printer)
    : parent_(parent), programName_(std::move(programName)), printer_(printer) {}

QString QtDialogs::Title(const std::string& title) const {
  if (!title.empty()) return TitleLine(ToQString(title));
  if (!programName_.empty()) return ToQString(programName_);
  return QCoreApplication::applicationName();
}

QWidget* QtDialogs::Owner() const {
  QWidget* active = QApplication::activeWindow();
  for (QWidget* w = active; w && parent_; w = w->parentWidget()) {
    if (w == parent_) return active;  // the main window or a form it owns
  }
  return parent_;
}

Answer QtDialogs::MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                             Icon icon) {
  QMessageBox box(IconOf(icon), Title(title), DisplayText(text), QMessageBox::NoButton, Owner());
  box.setTextFormat(Qt::PlainText);
  if (messageBoxesOnTop_) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  const auto shown = ButtonsOf(buttons);
  for (QMessageBox::StandardButton button : shown) box.addButton(button);
  FitMessageBoxToTitle(box);
  box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : shown.front());
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  return AnswerOf(pressed, buttons);
}

std::optional<std::string> QtDialogs::InputBox(const std::string& prompt,
                                               const std::string& title,
                                               const std::string& defaultText) {
  QInputDialog dialog(Owner());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(Title(title));
  // The prompt's label is the text box's buddy, which reads "&" as a mnemonic mark: doubled, each
  // shows as the prompt has it.
  QString label = DisplayText(prompt);
  label.replace(QLatin1Char('&'), QStringLiteral("&&"));
  dialog.setLabelText(label);
  const QString present = ToQString(defaultText);
  dialog.setTextValue(present);
  FitInputBox(dialog, present);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToStdString(dialog.textValue());
}

FileDialogResult QtDialogs::ChooseFile(const FileDialogRequest& request) {
  const bool save = request.kind == FileDialogKind::Save;
  QString title = TitleLine(ToQString(request.title));
  if (title.isEmpty()) title = save ? QStringLiteral("Save As") : QStringLiteral("Open");

  QFileDialog dialog(Owner(), title, QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
  }
  if (!request.fileName.empty()) dialog.selectFile(ToQString(request.fileName));
  const auto* typedQuote = new TypedQuote(dialog);

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {request.fileName, true};
  }
  if (const auto typed = typedQuote->Name()) return {ToStdString(*typed), false};
  return {ToStdString(dialog.selectedFiles().front()), false};
}

bool QtDialogs::PrinterSetup() {
  if (!printer_) return false;
  QPrintDialog dialog(&printer_->Device(), Owner());
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::BoxOpen() const { return QApplication::activeModalWidget() != nullptr; }

}  // namespace qor8
