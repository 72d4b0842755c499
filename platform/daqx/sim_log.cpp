/*
 * Turns the arguments of a simulated driver call into text and appends finished lines to a log
 * file. `Call` picks a `Format` overload by argument type, and the joined text goes through
 * `Line`, which does nothing while no file is open.
 */
#include "platform/daqx/sim_log.h"

namespace qor8::daqx_sim {

std::string Format(std::int32_t value) { return std::to_string(value); }

std::string Format(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string Format(Text text) {
  std::string quoted(1, '"');
  quoted += text.value ? text.value : "";
  quoted += '"';
  return quoted;
}

std::string Format(List list) {
  // A null array prints as "null", but a count of 0 gives an empty text.
  if (!list.values) return "null";
  std::string text;
  for (std::int32_t i = 0; i < list.count; ++i) {
    if (i) text += ",";
    text += std::to_string(list.values[i]);
  }
  return text;
}

std::string Format(Buffer) { return "buffer"; }
std::string Format(Out) { return "out"; }

void SimLog::Open(const std::string& path) {
  Close();
  if (!path.empty()) file_ = std::fopen(path.c_str(), "w");
}

void SimLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void SimLog::Line(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  // Flushing after each line keeps the lines already written if the process dies in a later call.
  std::fflush(file_);
}

}  // namespace qor8::daqx_sim
