#pragma once
// Parameterised tests name their cases by a `name` field. GoogleTest prints a parameter it has
// no printer for as its raw bytes, and CTest takes that print into every test's name (and pads
// every result line to the longest). With `using qor8::testing::PrintTo;` beside the case
// struct, a case prints as its name; CaseName names the test itself after it.

#include <ostream>
#include <string>

namespace qor8::testing {

template <class Case>
  requires requires(const Case& c, std::ostream& os) { os << c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for such cases.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace qor8::testing
