#pragma once
// frmRecord, "Import / Record Field Data": the field-data settings, the source and
// equalization files and the recording buttons, not modal. Its controls carry the names the
// engine reads through the Forms port; it is a child window of frmTam, so the main window's
// Forms finds them. Deleted when closed.

#include <QWidget>

#include "random/ui/frm_editors.h"

namespace qor8 {

class FrmRecord : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls; the caller runs the load (`FieldDataFormLoad`) once it can be found.
  FrmRecord(RandomRunner run, QWidget* parent);
};

}  // namespace qor8
