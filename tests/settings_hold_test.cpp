// The range hold that every profile load applies, over the settings tables of the programs:
// each value a file may hold against what the setting's menu or prompt accepts, and the values
// a program gives a meaning of its own (a 0 it takes as its default stays that default).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>

#include "common/settings.h"

namespace qor8 {

// The programs' tables. Their headers cannot meet in one file (each names its own indexes),
// so the accessors are declared here.
std::span<const SettingDescriptor> RandomSettings();

namespace {

using Table = std::span<const SettingDescriptor> (*)();

struct Program {
  const char* name;
  Table table;
};
constexpr Program kRandom{"random", RandomSettings};

struct HoldCase {
  const Program* program;
  int index;
  float in;
  float out;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// clang-format off
const HoldCase kCases[] = {
    // Update divisor: 0 is the tick's "take 10"; so is anything the menu refuses below 0.1.
    {&kRandom, 66, 0, 10}, {&kRandom, 66, -1, 10}, {&kRandom, 66, 0.05f, 10}, {&kRandom, 66, 0.2f, 0.2f},
    {&kRandom, 66, 1e30f, 1e30f}, {&kRandom, 66, -kInf, 10},
    // Drive limit: 0 means 5; the prompt's range otherwise.
    {&kRandom, 31, 0, 5}, {&kRandom, 31, -2, 5}, {&kRandom, 31, 100, 30},
    // Delays below 5 s are taken as 60 s by the supervision and the spectral check.
    {&kRandom, 24, 0, 60}, {&kRandom, 24, 4.9f, 60}, {&kRandom, 24, 5, 5}, {&kRandom, 36, 0, 60},
    // Trip points: the supervision's and the prompts' own repairs.
    {&kRandom, 37, 0, 20}, {&kRandom, 37, 1, 1}, {&kRandom, 38, 0, 0.5f}, {&kRandom, 38, 1e30f, 100},
    // X-axis range 0 is drawn as 3; the manual step 0 is taken as 0.1 where it is used.
    {&kRandom, 51, 0, 3}, {&kRandom, 51, 9, 4}, {&kRandom, 29, 0, 0}, {&kRandom, 29, -1, 0.1f},
    // Zeros that are codes in range stay.
    {&kRandom, 14, 0, 0}, {&kRandom, 20, 0, 0}, {&kRandom, 22, 0, 0},
    // Codes: held at the menu's ends; between codes or NaN the default.
    {&kRandom, 6, 1e6f, 4}, {&kRandom, 6, 0, 1}, {&kRandom, 22, 1.5f, 0}, {&kRandom, 13, kNaN, 2},
};
// clang-format on

const SettingDescriptor* Find(const Program& program, int index) {
  for (const SettingDescriptor& d : program.table()) {
    if (d.index == index) return &d;
  }
  return nullptr;
}

TEST(SettingsHoldTest, EveryProgramsTableHoldsFileValuesAndKeepsItsOwnCorrections) {
  for (const Program* program : {&kRandom}) {
    ParamsArray defaults{};
    for (const SettingDescriptor& d : program->table()) defaults(d.index) = d.defaultValue;
    ParamsArray held = defaults;
    HoldSettingsInRange(program->table(), held);
    for (const SettingDescriptor& d : program->table()) {
      if (!d.setByDefaults) continue;
      EXPECT_EQ(held(d.index), d.defaultValue) << program->name << " default of " << d.index;
    }
  }
  for (const HoldCase& c : kCases) {
    ASSERT_NE(Find(*c.program, c.index), nullptr) << c.program->name << " " << c.index;
    ParamsArray params{};
    params(c.index) = c.in;
    HoldSettingsInRange(c.program->table(), params);
    EXPECT_EQ(params(c.index), c.out) << c.program->name << " P(" << c.index << ") = " << c.in;
  }
}

}  // namespace
}  // namespace qor8
