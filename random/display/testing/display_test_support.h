#pragma once
// Reading the recorded drawing calls back in the display's tests (shared by every display).

#include "common/testing/recorded_calls.h"
