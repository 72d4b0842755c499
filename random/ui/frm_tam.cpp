#include "random/ui/frm_tam.h"

#include "common/ui/logo.h"

namespace qor8 {

FrmTam::FrmTam(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmTam"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(LogoIcon());
}

}  // namespace qor8
