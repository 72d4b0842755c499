#pragma once
// frmTam: the random controller's main window.

#include <QMainWindow>

namespace qor8 {

class FrmTam : public QMainWindow {
  Q_OBJECT

 public:
  // The model name, a blank, the program's title in capitals and one trailing blank.
  static constexpr const char* kCaption = "Qor-8 RANDOM VIBRATION CONTROL ";

  explicit FrmTam(QWidget* parent = nullptr);
};

}  // namespace qor8
