#include "common/seq_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "common/checked.h"
#include "common/file_errors.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/utf8_text.h"

namespace qor8 {
namespace {

// An item that starts with a number: a sign, then a digit or a point and a digit.
bool StartsWithNumber(std::string_view item) {
  if (!item.empty() && (item.front() == '+' || item.front() == '-')) item.remove_prefix(1);
  if (!item.empty() && item.front() == '.') item.remove_prefix(1);
  return !item.empty() && item.front() >= '0' && item.front() <= '9';
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The end-of-file byte DOS editors and copies put after a text file's last line.
constexpr char kEndOfFile = '\x1A';
// What may follow a file's last item: blanks, line ends and end-of-file bytes.
constexpr const char* kTrailing = " \t\r\n\x1A";

bool IsSpaceOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// An item's text as far as an item can hold it.
std::string_view Held(std::string_view item) { return FirstCharacters(item, kLongestItem); }

std::size_t SkippedToItem(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsSpaceOrLineEnd(text[pos])) ++pos;
  return pos;
}

// The line ends (CR LF, LF or CR each one) that begin in text[from, to).
int LineEnds(std::string_view text, std::size_t from, std::size_t to) {
  int ends = 0;
  for (std::size_t i = from; i < to && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++ends;
  }
  return ends;
}

std::size_t PastSeparator(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return pos;
  if (text[pos] == ',' || text[pos] == '\n') return pos + 1;
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? pos + 2 : pos + 1;
  return pos;
}

template <class T>
std::string ShortestText(T value) {
  if (!std::isfinite(value)) Raise(kErrOverflow);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

// Whether the number at the start of `text` has a digit other than 0 before its exponent: a
// number that is not 0, however small.
bool HasNonZeroDigit(std::string_view text) {
  std::size_t i = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (text[i] < '0' || text[i] > '9') {
      return false;
    } else if (text[i] != '0') {
      return true;
    }
  }
  return false;
}

// A float straight from its text, so the shortest text of a Single reads back exactly
// (going through a double could round twice). A number that is not 0 but too small for a
// Single raises 6 like one too large: read as 0 it would be another value than written.
float SingleFromText(const std::string& item) {
  std::string_view text = item;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const double wide = LeadingNumber(text);  // validates, and raises 6 beyond a Double
  float value = 0.0f;
  if (wide != 0.0) {
    if (text.front() == '+') text.remove_prefix(1);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc{}) value = CSng(wide);  // beyond a Single: 6; tiny: denormal or 0
  }
  if (value == 0.0f && HasNonZeroDigit(text)) Raise(kErrOverflow);
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SeqReader

SeqReader SeqReader::FromText(std::string text) {
  SeqReader reader;
  reader.Start(std::move(text));
  return reader;
}

namespace {

// The open of OpenFileForReading, the file's status left in `st`; the descriptor stays
// non-blocking, which changes nothing for the reads of a regular file.
int OpenRegularFile(const std::string& path, struct stat& st) {
  CheckFileName(path);
  // Without O_NONBLOCK, open() of a FIFO waits for a writer, for ever if none comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseOpenError(errno, path, false);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Raise(kErrPathFileAccess);
  }
  return fd;
}

}  // namespace

int OpenFileForReading(const std::string& path) {
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  // Reads of a regular file never wait; the flag goes only so callers see an ordinary handle.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The text goes into the reader's own string, its space kept from file to file: a reader kept
// by a poll that opens the same small file on every tick allocates nothing after the first.
void SeqReader::Open(const std::string& path, std::size_t maxBytes) {
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    Raise(kErrPathFileAccess);
  }
  open_ = false;
  text_.clear();
  char buf[65536];
  for (;;) {
    if (text_.size() > maxBytes) {  // grew since the size was taken
      ::close(fd);
      Raise(kErrPathFileAccess);
    }
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(kErrDeviceIO);
    }
    text_.append(buf, static_cast<std::size_t>(n));
    // A regular file gives less than was asked only at its end.
    if (n < static_cast<ssize_t>(sizeof buf)) break;
  }
  ::close(fd);
  if (text_.size() > maxBytes) Raise(kErrPathFileAccess);
  Rewind();
  open_ = true;
  path_ = path;
}

void SeqReader::Rewind() {
  pos_ = std::string_view(text_).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const auto last = text_.find_last_not_of(kTrailing);
  dataEnd_ = last == std::string::npos ? 0 : last + 1;
  textEnd_ = std::min(text_.find(kEndOfFile, dataEnd_), text_.size());
}

std::string_view SeqReader::Data() const { return std::string_view(text_).substr(0, textEnd_); }

void SeqReader::Start(std::string text) {
  text_ = std::move(text);
  Rewind();
  open_ = true;
}

void SeqReader::Close() {
  open_ = false;
  path_.clear();
  text_.clear();  // its space stays for the next Open
  pos_ = 0;
  dataEnd_ = 0;
  textEnd_ = 0;
}

bool SeqReader::HasData() const {
  if (!open_) Raise(kErrBadFileName);
  return pos_ < dataEnd_;
}

std::string SeqReader::NextItem(bool& quoted) {
  if (!open_) Raise(kErrBadFileName);
  return ItemAt(pos_, quoted);
}

std::string SeqReader::ItemAt(std::size_t& pos, bool& quoted) const {
  const std::string_view text = Data();
  pos = SkippedToItem(text, pos);
  if (pos >= text.size()) Raise(kErrPastEnd);
  std::size_t separator = 0;
  bool openQuote = false;
  std::string item = ItemFrom(text, pos, separator, quoted, openQuote);
  pos = PastSeparator(text, separator);
  return item;
}

std::string SeqReader::ItemFrom(std::string_view text, std::size_t begin, std::size_t& separator, bool& quoted,
                                bool& openQuote) {
  const ItemSpan span = SpanAt(text, begin, separator);
  openQuote = span.openQuote;
  quoted = begin < text.size() && text[begin] == '"';
  if (!quoted) return std::string(Trimmed(Held(text.substr(span.begin, span.end - span.begin))));
  const auto close = span.openQuote ? text.size() : text.find('"', begin + 1);
  return std::string(Held(text.substr(begin + 1, close - begin - 1)));
}

namespace {

// The text up to the end of the line that holds `pos`: a quoted item read within it ends there at
// the latest.
std::string_view UpToLineEnd(std::string_view text, std::size_t pos) {
  return text.substr(0, std::min(text.find_first_of("\r\n", pos), text.size()));
}

}  // namespace

SeqReader::Line SeqReader::ReadLine() {
  if (!open_) Raise(kErrBadFileName);
  const std::string_view text = Data();
  Line line;
  std::size_t pos = pos_;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos >= dataEnd_) {
    pos_ = text.size();
    return line;
  }
  const std::string_view toLineEnd = UpToLineEnd(text, pos);
  line.text = std::string(Held(toLineEnd.substr(pos)));
  if (pos < toLineEnd.size()) {
    for (;;) {
      while (pos < toLineEnd.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
      std::size_t separator = 0;
      bool quoted = false;
      bool openQuote = false;
      line.items.push_back(ItemFrom(toLineEnd, pos, separator, quoted, openQuote));
      line.openQuote = line.openQuote || openQuote;
      pos = separator;
      if (pos >= toLineEnd.size() || text[pos] != ',') break;
      ++pos;
    }
  }
  pos_ = PastSeparator(text, toLineEnd.size());
  return line;
}

SeqReader::LineItem SeqReader::ReadItemWithinLine() {
  if (!open_) Raise(kErrBadFileName);
  const std::string_view text = Data();
  const std::size_t begin = SkippedToItem(text, pos_);
  if (begin >= text.size()) Raise(kErrPastEnd);
  LineItem item;
  std::size_t separator = 0;
  const std::string_view toLineEnd = UpToLineEnd(text, begin);
  item.text = ItemFrom(toLineEnd, begin, separator, item.quoted, item.openQuote);
  item.commaEndsLine = separator < toLineEnd.size() && text[separator] == ',' &&
                       toLineEnd.find_first_not_of(" \t", separator + 1) == std::string_view::npos;
  item.line = 1 + LineEnds(text, 0, begin);
  item.begin = begin;
  pos_ = PastSeparator(text, separator);
  return item;
}

SeqReader::ItemSpan SeqReader::SpanAt(std::string_view text, std::size_t begin, std::size_t& separator) {
  ItemSpan span{begin, begin, false};
  std::size_t& pos = separator;
  pos = begin;
  const bool quoted = pos < text.size() && text[pos] == '"';
  if (quoted) {
    const auto close = text.find('"', pos + 1);
    span.openQuote = close == std::string_view::npos;
    pos = span.openQuote ? text.size() : close + 1;
  }
  while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
  // A quoted item's span runs to its separator (what follows the closing quote belongs to it);
  // an unquoted one ends at its last character that is no blank.
  span.end = quoted ? pos : begin + Trimmed(text.substr(begin, pos - begin)).size();
  return span;
}

std::vector<SeqReader::ItemSpan> SeqReader::ItemSpans(std::size_t count) const {
  if (!open_) Raise(kErrBadFileName);
  const std::string_view text = Data();
  std::vector<ItemSpan> spans;
  std::size_t pos = std::string_view(text_).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::size_t counted = 0;  // the line ends before here are counted in `line`
  int line = 1;
  while (spans.size() < count) {
    pos = SkippedToItem(text, pos);
    if (pos >= dataEnd_) break;
    line += LineEnds(text, counted, pos);
    counted = pos;
    std::size_t separator = 0;
    spans.push_back(SpanAt(text, pos, separator));
    spans.back().line = line;
    pos = PastSeparator(text, separator);
  }
  return spans;
}

std::string SeqReader::LineText(const ItemSpan& span) const {
  const std::string_view text = Data();
  const auto before = text.find_last_of("\r\n", span.begin);
  std::size_t start = before == std::string_view::npos ? 0 : before + 1;
  if (start == 0 && text.starts_with(kByteOrderMark)) start = kByteOrderMark.size();
  const auto after = text.find_first_of("\r\n", span.begin);
  return std::string(Trimmed(text.substr(start, (after == std::string_view::npos ? text.size() : after) - start)));
}

template <class Convert>
auto SeqReader::NextConverted(Convert convert) {
  const std::size_t at = pos_;
  bool quoted = false;
  std::string item = NextItem(quoted);
  try {
    return convert(std::move(item));
  } catch (...) {
    pos_ = at;
    throw;
  }
}

float SeqReader::ReadSingle() {
  return NextConverted([](const std::string& item) { return SingleFromText(item); });
}

SeqReader::NumberItem SeqReader::NumberOf(std::string item) {
  const float value =
      StartsWithNumber(Trimmed(item)) ? SingleFromText(item) : std::numeric_limits<float>::quiet_NaN();
  return NumberItem{std::move(item), value};
}

SeqReader::NumberItem SeqReader::ReadNumberItem() { return NextConverted(NumberOf); }

float SeqReader::ReadNumberOnly() {
  return NextConverted([](const std::string& item) {
    if (!IsNumericText(item)) Raise(kErrTypeMismatch);
    return SingleFromText(item);
  });
}

double SeqReader::ReadDouble() {
  return NextConverted([](const std::string& item) { return LeadingNumber(item); });
}

std::int16_t SeqReader::ReadInteger() {
  return NextConverted([](const std::string& item) { return CInt(LeadingNumber(item)); });
}

void SeqReader::RequireNumberData(int items) const {
  if (!HoldsNumberData(items)) {
    throw RunTimeError(kErrTypeMismatch, "The file " + path_ + " is not a data file of this program.");
  }
}

bool SeqReader::HoldsNumberData(int items) const {
  if (!open_) Raise(kErrBadFileName);
  if (Data().find('\0', pos_) != std::string_view::npos) return false;
  std::size_t probe = pos_;
  for (int i = 0; i < items && probe < dataEnd_; ++i) {
    bool quoted = false;
    const std::string item = ItemAt(probe, quoted);
    if (!quoted && StartsWithNumber(item)) return true;
  }
  return false;
}

std::string SeqReader::ReadText() {
  bool quoted = false;
  return NextItem(quoted);
}

// ---------------------------------------------------------------------------------------------
// SeqWriter

void SeqWriter::RequireOpen() const {
  if (!file_.IsOpen()) Raise(kErrBadFileName);
}

void SeqWriter::Separate() {
  RequireOpen();
  if (lineOpen_) content_ += ',';
  lineOpen_ = true;
}

std::string NumberItemText(float value) { return ShortestText(value); }

void SeqWriter::Item(float value) {
  const std::string text = ShortestText(value);
  Separate();
  content_ += text;
}

void SeqWriter::Item(double value) {
  const std::string text = ShortestText(value);
  Separate();
  content_ += text;
}

void SeqWriter::Item(int value) {
  Separate();
  content_ += std::to_string(value);
}

void SeqWriter::Item(const std::string& text) {
  Separate();
  content_ += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      content_ += '\'';
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF: one blank
      content_ += ' ';
    } else {
      content_ += c;
    }
  }
  content_ += '"';
}

void SeqWriter::EndLine() {
  RequireOpen();
  content_ += "\r\n";
  lineOpen_ = false;
}

void SeqWriter::Commit() {
  RequireOpen();
  if (lineOpen_) EndLine();
  file_.Commit(content_);
}

void SeqWriter::Abandon() {
  file_.Abandon();
  content_.clear();
  lineOpen_ = false;
}

}  // namespace qor8
