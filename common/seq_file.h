#pragma once
// Sequential text files, the format of every small data file (profiles, calibration factors,
// curves, waveshapes, exports): items separated by commas or line ends, texts in double
// quotes, one record per line, read back item by item.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_errors.h"
#include "common/whole_file.h"

namespace qor8 {

// The one open of every file the programs read: without waiting (a FIFO at the path would
// otherwise hold the program in the open for ever) and only a regular file. Returns the
// descriptor, which the caller closes. Raises 52 for a bad name, 53 for a missing file, 76
// for a missing folder, 70 when reading is not permitted, 75 for a FIFO, folder, device or
// other access failure.
int OpenFileForReading(const std::string& path);

// The longest item a file can give: the most an input box or a grid cell holds (a line edit's
// 32767 characters), so the longest title, comment or name any program writes.
inline constexpr std::size_t kLongestItem = 32767;

// Reads a sequential text file item by item.
// - Items are separated by commas and line ends alike (LF, CR LF or CR); blanks and line ends
//   before an item are skipped, so blank lines separate nothing.
// - A quoted item ends at its closing quote (commas and line ends inside belong to the text);
//   anything after the closing quote up to the next separator is ignored.
// - An unquoted item runs to the next comma or line end and is trimmed of blanks and tabs.
// - A number item converts by its leading number: ".5", "0.5", "-.5", "1E-03", "1.5E+07" read
//   as numbers, "12abc" reads as 12, text that does not start with a number reads as 0, and so
//   does an empty item (",,"). An empty item reads as "" as text. A number beyond a Single, or
//   one that is not 0 but too small for a Single ("1E-400"), raises 6 "Overflow".
// - An item longer than kLongestItem characters is cut to them and the rest of it skipped, so a
//   file from elsewhere cannot hand a megabyte title to the windows.
// - Reading when no item is left raises 62 "Input past end of file".
// - A UTF-8 byte-order mark at the start of the file is skipped, and so is a DOS end-of-file
//   byte (0x1A) with nothing after it but blanks, line ends and more such bytes: the file ends
//   before it.
// The whole file is read into memory when opened (the files are small), so the reader holds
// no file handle after the open.
class SeqReader {
 public:
  SeqReader() = default;
  // Opens a file (see OpenFileForReading); a file longer than `maxBytes` raises 75 too.
  explicit SeqReader(const std::string& path, std::size_t maxBytes = kNoSizeLimit) { Open(path, maxBytes); }

  // A reader over text in memory (tests, fuzzing).
  static SeqReader FromText(std::string text);

  static constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1) / 2;
  void Open(const std::string& path, std::size_t maxBytes = kNoSizeLimit);
  bool IsOpen() const { return open_; }
  void Close();
  // Back to the first item, to read the same text again.
  void Rewind();

  // True while an item is left; trailing blanks and line ends do not count.
  bool HasData() const;

  // The number reads below leave an item whose conversion fails (6 beyond the range, 13) to be
  // read again, so a Retry meets the same item, never the one after it.
  float ReadSingle();
  // An item where a number is due: its text as the file holds it (trimmed of blanks, without its
  // quotes) and its value as ReadSingle reads it from an item that holds a number. An item that
  // holds none (empty, a word, "-", "nan", "inf": nothing ReadSingle reads but as 0) gives NaN,
  // for a reader that gives such an item a meaning of its own (a setting: its default) or
  // refuses the file; the text lets it name what it did not take as written.
  struct NumberItem {
    std::string text;
    float value;
  };
  NumberItem ReadNumberItem();
  // An item's text (of ReadText or ReadLine) as ReadNumberItem reads it; 6 likewise.
  static NumberItem NumberOf(std::string item);
  // A Single from an item that is a number and nothing else (quoted or not; see
  // IsNumericText): an empty item, a word, "nan", "inf" or "12abc" raise 13 "Type mismatch",
  // for files another program writes, where such an item means the record is not one to act on.
  float ReadNumberOnly();
  double ReadDouble();
  // Rounded half to even; 6 out of range.
  std::int16_t ReadInteger();
  std::string ReadText();

  // The items of a line, for a file whose layout puts each record on a line of its own: each
  // item as ReadText gives it, from where the next read begins to the end of its line, and the
  // line as the file holds it (`text`, without its line end). A quoted item whose closing quote
  // is not on its line ends at the line's end, with `openQuote` set: the next line is never part
  // of it. An empty or blank line holds no item, and so does the end of the data. The reader
  // goes on after the line's end.
  struct Line {
    std::vector<std::string> items;
    bool openQuote = false;
    std::string text;
  };
  Line ReadLine();

  // The next item as ReadText gives it, for a layout read item by item whose texts each stand on
  // one line: a quoted item whose closing quote is not on its line ends at the line's end, with
  // `openQuote` set. `quoted` tells a text from a number; `line` is where the item begins (the
  // first line is 1) and `begin` where in Text() (for LineText); `commaEndsLine` says that its
  // separator is a comma with nothing but blanks after it on its line. 62 when no item is left.
  struct LineItem {
    std::string text;
    bool quoted = false;
    bool openQuote = false;
    bool commaEndsLine = false;
    int line = 0;
    std::size_t begin = 0;
  };
  LineItem ReadItemWithinLine();

  // Raises 13 "Type mismatch", with a text naming the file, when what was opened cannot be a
  // file of this program's numbers at all, so that it is refused instead of read as zeros: it
  // holds a NUL byte (not text: binary data, UTF-16), or none of its first `items` items is a
  // number (only commas, a quote left open on the first line, other text).
  void RequireNumberData(int items = 8) const;
  // The test of RequireNumberData, for a reader that refuses such a file in a box of its own.
  bool HoldsNumberData(int items = 8) const;

  // Where an item lies in Text(): from its first character (its opening quote, or the first that
  // is no blank or line end) to just past its last one (an unquoted item's last that is no
  // blank; for a quoted one, the last before its separator or the end of the text); `openQuote`
  // when it is a quoted text whose closing quote never comes; `line` the line of the file it
  // begins on, from 1 (empty lines count, and so do line ends inside a quoted text).
  struct ItemSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool openQuote = false;
    int line = 0;
  };
  // The spans of the first `count` items from the start of the text (fewer where it holds
  // fewer), as the reads find them, each whole however long: for a file whose entries of other
  // programs go back byte for byte, and for a file that puts one value on each line, where two
  // items on one line are damage (a decimal comma, "0,5") that reading item by item would take
  // as two values.
  std::vector<ItemSpan> ItemSpans(std::size_t count) const;
  // The line `span` begins on as the file holds it, without its line end and the blanks around
  // it: what a box quotes of a damaged line.
  std::string LineText(const ItemSpan& span) const;
  // The whole text as opened, a byte-order mark and an end-of-file byte included.
  const std::string& Text() const { return text_; }
  // The text the reads see: Text() up to a DOS end-of-file byte at its end.
  std::string_view Data() const;

 private:
  // The next raw item; `quoted` tells whether it was quoted.
  std::string NextItem(bool& quoted);
  // The next item converted by `convert`; when the conversion raises, the item stays unread.
  template <class Convert>
  auto NextConverted(Convert convert);
  // The raw item at `pos`, which moves past it and its separator.
  std::string ItemAt(std::size_t& pos, bool& quoted) const;
  // The raw item that starts at `begin`; `separator` gets where its separator (or the end of
  // the text) lies.
  static std::string ItemFrom(std::string_view text, std::size_t begin, std::size_t& separator, bool& quoted,
                              bool& openQuote);
  // The span of the item that starts at `begin`; `separator` gets where its separator (or the
  // end of the text) lies.
  static ItemSpan SpanAt(std::string_view text, std::size_t begin, std::size_t& separator);
  // Takes the whole text, past a leading byte-order mark.
  void Start(std::string text);

  std::string path_;
  std::string text_;
  std::size_t pos_ = 0;
  std::size_t dataEnd_ = 0;  // just past the last character that is no blank, line end or end-of-file byte
  std::size_t textEnd_ = 0;  // where Data() ends
  bool open_ = false;
};

// The text SeqWriter::Item writes for a number; NaN or infinity raises 6.
std::string NumberItemText(float value);

// Writes a file the operator keeps, whole or not at all (see WholeFile): a writer that is
// destroyed or abandoned before Commit() leaves the old file as it was. Items of a line are
// separated by commas; lines end in CR LF.
class SeqWriter {
 public:
  // Opens the temporary at once: the errors of WholeFile's open show here.
  explicit SeqWriter(const std::string& path) : file_(path) {}
  // The mailbox, exchanged with other programs and not kept, needs the rename alone.
  using Durability = WholeFile::Durability;
  using StaleTemporaries = WholeFile::StaleTemporaries;
  SeqWriter(const std::string& path, Durability durability,
            StaleTemporaries stale = StaleTemporaries::kRemoved)
      : file_(path, durability, stale) {}
  SeqWriter(const SeqWriter&) = delete;
  SeqWriter& operator=(const SeqWriter&) = delete;

  // A number: the shortest text that reads back the same value, period as decimal point,
  // "E" in exponent form. NaN or infinity raises 6 and is never written.
  void Item(float value);
  void Item(double value);
  void Item(int value);
  // A text, quoted; a double quote in it becomes a single quote, a line end a blank.
  void Item(const std::string& text);
  void Item(const char* text) { Item(std::string(text)); }
  // Ends the line (CR LF).
  void EndLine();

  // One item on a line of its own.
  template <class T>
  void WriteLine(const T& value) {
    Item(value);
    EndLine();
  }

  // Writes everything to the temporary file, flushes it to disk and renames it over the
  // target. A line still open is ended first. On failure (61 disk full, 57 device error,
  // 70 permission) the target is untouched and Commit() may be called again.
  void Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();
  bool IsOpen() const { return file_.IsOpen(); }
  // The text written so far, as Commit() puts it in the file.
  const std::string& Content() const { return content_; }

 private:
  void RequireOpen() const;
  void Separate();

  WholeFile file_;
  std::string content_;
  bool lineOpen_ = false;
};

}  // namespace qor8
