/*
 * Reads a curve file into a list of values, loads that list into the drive array, and writes the
 * array out again. Reading checks an item's line before its number and ends at the first fault, so
 * a refused result carries a text and no values. Loading passes that refusal on, and touches the
 * array only once the file is known to hold enough values.
 */
#include "common/equalization_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "common/not_loaded.h"
#include "common/run_time_error.h"

namespace qor8 {
namespace {

// The item of `span` as the file holds it, without its quotes.
std::string ItemText(std::string_view text, const SeqReader::ItemSpan& span) {
  std::string_view item = text.substr(span.begin, span.end - span.begin);
  if (item.starts_with('"')) item.remove_prefix(1);
  // Text after a closing quote is dropped, so "1.5"x gives 1.5; without a closing quote the rest
  // is kept.
  if (const auto close = item.find('"'); close != std::string_view::npos) item = item.substr(0, close);
  return std::string(item);
}

// Why value `n` (from 1) of the file, at `span`, is no drive value on a line of its own, if it
// is not.
std::optional<std::string> LineFault(std::size_t n, const SeqReader::ItemSpan& span, const SeqReader& reader) {
  const auto expected = static_cast<int>(n);
  if (span.line > expected) return "line " + std::to_string(expected) + " is empty where a value is needed.";
  if (span.line < expected) return MoreThanOneValueReason(span.line, reader.LineText(span));
  return std::nullopt;
}

// Why the number read from value `n` is no drive value, if it is not.
std::optional<std::string> ValueFault(std::size_t n, const SeqReader::NumberItem& item) {
  const std::string named = "value " + std::to_string(n) + " (\"" + ItemAsQuoted(item.text) + "\")";
  // This test must come first: NaN < 0 is false, so NaN would pass the sign test.
  if (std::isnan(item.value)) return named + " holds no number where a number is needed.";
  if (item.value < 0) return named + " is negative; a drive value is 0 or more.";
  return std::nullopt;
}

}  // namespace

EqualizationValues ReadEqualizationValues(const std::string& path) {
  SeqReader reader(path);
  const std::string_view text = reader.Text();
  const auto spans = reader.ItemSpans(std::numeric_limits<std::size_t>::max());
  EqualizationValues read;
  const auto refuse = [&](const std::string& why) {
    read.values.clear();
    read.refusal = NotLoadedText(path, why, kEqualizationKeptText);
    return read;
  };
  for (const SeqReader::ItemSpan& span : spans) {
    const std::size_t n = read.values.size() + 1;
    if (const auto fault = LineFault(n, span, reader)) return refuse(*fault);
    SeqReader::NumberItem item;
    try {
      // One read for each span keeps the number in step with the span whose line and text a
      // refusal quotes.
      item = reader.ReadNumberItem();
    } catch (const RunTimeError&) {
      return refuse("value " + std::to_string(n) + " (\"" + ItemAsQuoted(ItemText(text, span)) +
                    "\") lies beyond the range of a drive value.");
    }
    if (const auto fault = ValueFault(n, item)) return refuse(*fault);
    read.values.push_back(item.value);
  }
  return read;
}

EqualizationLoad LoadEqualizationCurve(const std::string& path, VarArray<float>& drive, int count, float ceiling) {
  EqualizationValues read = ReadEqualizationValues(path);
  if (!read.refusal.empty()) return {0, read.refusal};
  // A count of 0 or less wants nothing, so the load succeeds and stores nothing.
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (read.values.size() < wanted) {
    return {read.values.size(), NotLoadedText(path,
                                              "it holds " + std::to_string(read.values.size()) +
                                                  " values where the present lines of resolution need " +
                                                  std::to_string(wanted) + ".",
                                              kEqualizationKeptText)};
  }
  for (std::size_t i = 0; i < wanted; ++i) drive(static_cast<int>(i)) = std::min(read.values[i], ceiling);
  return {read.values.size(), {}};
}

void WriteEqualizationCurve(SeqWriter& out, const VarArray<float>& drive, int count) {
  // Every value is checked before the first line goes out, so an infinite or NaN drive raises with
  // nothing written.
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(drive(i))) Raise(kErrOverflow);
  }
  for (int i = 0; i < count; ++i) out.WriteLine(drive(i));
}

}  // namespace qor8
