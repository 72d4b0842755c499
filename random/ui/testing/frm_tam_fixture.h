#pragma once
// frmTam with a whole random context on the main window fixture's ports.

#include "common/ui/testing/main_window_fixture.h"
#include "random/engine/random_context.h"
#include "random/ui/frm_tam.h"

namespace qor8::testing {

class FrmTamFixture : public MainWindowFixture<FrmTam, RandomContext> {
 protected:
  std::unique_ptr<RandomContext> MakeContext() override {
    return std::make_unique<RandomContext>(RandomPorts{*dialogs_, *frm_, *clock_, *random_});
  }
};

}  // namespace qor8::testing
