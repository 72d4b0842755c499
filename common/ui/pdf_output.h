#pragma once
// A PDF document a QPrinter makes, written to its file whole or not at all. Qt's PDF writer
// does not report a failed write (a full disk leaves a short file and a painter that ended
// "well"), so the printer draws into a scratch file in memory; Commit() then checks that the
// document is complete and writes it through the common writer, whose every write is checked.

#include <QPrinter>
#include <QString>
#include <string>

#include "common/whole_file.h"

namespace qor8 {

class PdfOutput {
 public:
  // Opens the target as the common writer does (52 bad name, 76 missing folder, 70 permission
  // ... before anything is drawn), then points `printer` at the scratch file, in PDF format.
  // Raises 7 when no scratch file can be made.
  PdfOutput(QPrinter& printer, QString target);
  // Gives the printer back its former output format and file name.
  ~PdfOutput();
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // Once the painter has ended: writes the document to the target. Raises 61 when the
  // document was cut short (its end is missing), else the writer's errors (61 disk full,
  // 57 device error ...); the target is then as it was and Commit() may be called again.
  void Commit();

  const QString& Target() const { return target_; }

 private:
  std::string Document() const;

  QPrinter& printer_;
  QString target_;
  WholeFile file_;
  QPrinter::OutputFormat oldFormat_;
  QString oldName_;
  int scratch_ = -1;
};

}  // namespace qor8
