#pragma once
// The run-time error number that `f` raises, or 0 when it raises none.

#include "common/run_time_error.h"

namespace qor8 {

template <class F>
int ErrorNumberOf(F&& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace qor8
