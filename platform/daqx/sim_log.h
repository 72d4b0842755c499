#pragma once
// The call log of the simulated card: one line per driver call (routine, card, arguments in
// order) and one line per latched outboard register. Integers in decimal, Singles in %g,
// texts in double quotes, scan lists as comma-separated values, data buffers as "buffer",
// out arguments as "out"; the card is "-" for routines without a handle.

#include <cstdint>
#include <cstdio>
#include <string>

namespace qor8::daqx_sim {

struct Text { const char* value; };                          // a text argument
struct List { const std::int32_t* values; std::int32_t count; };  // a scan-list array
struct Buffer {};                                           // a data buffer
struct Out {};                                              // an out argument

std::string Format(std::int32_t value);
std::string Format(float value);
std::string Format(Text text);
std::string Format(List list);
std::string Format(Buffer);
std::string Format(Out);

class SimLog {
 public:
  ~SimLog() { Close(); }
  void Open(const std::string& path);  // empty: no log
  void Close();
  void Line(const std::string& line);

  template <class... Args>
  void Call(const char* routine, const std::string& card, const Args&... args) {
    if (!file_) return;
    std::string line(routine);
    line += ' ';
    line += card;
    ((line += ' ', line += Format(args)), ...);
    Line(line);
  }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace qor8::daqx_sim
