#pragma once
// Sequential text files, the format of every small data file (profiles, calibration factors,
// curves, waveshapes, exports): items separated by commas or line ends, texts in double
// quotes, one record per line, read back item by item.

#include <cstdint>
#include <string>
#include <string_view>

namespace qor8 {

// A name that must never be opened or created: empty, or holding "*" or "?" (a dialog pattern
// such as "QorFileR.*" still in the name box).
bool IsBadFileName(const std::string& path);
// Raises 52 "Bad file name or number" for such a name.
void CheckFileName(const std::string& path);

// Reads a sequential text file item by item.
// - Items are separated by commas and line ends alike (LF, CR LF or CR); blanks and line ends
//   before an item are skipped, so blank lines separate nothing.
// - A quoted item ends at its closing quote (commas and line ends inside belong to the text);
//   anything after the closing quote up to the next separator is ignored.
// - An unquoted item runs to the next comma or line end and is trimmed of blanks and tabs.
// - A number item converts by its leading number: ".5", "0.5", "-.5", "1E-03", "1.5E+07" read
//   as numbers, "12abc" reads as 12, text that does not start with a number reads as 0, and so
//   does an empty item (",,"). An empty item reads as "" as text.
// - Reading when no item is left raises 62 "Input past end of file".
// The whole file is read into memory when opened (the files are small), so the reader holds
// no file handle after the open.
class SeqReader {
 public:
  SeqReader() = default;
  // Opens a file: 52 for a bad name, 53 for a missing file, 76 for a missing folder, 70 when
  // reading is not permitted, 75 for a folder or other access failure.
  explicit SeqReader(const std::string& path) { Open(path); }

  // A reader over text in memory (tests, fuzzing).
  static SeqReader FromText(std::string text);

  void Open(const std::string& path);
  bool IsOpen() const { return open_; }
  void Close();

  // True while an item is left; trailing blanks and line ends do not count.
  bool HasData() const;

  float ReadSingle();
  double ReadDouble();
  // Rounded half to even; 6 out of range.
  std::int16_t ReadInteger();
  std::string ReadText();

 private:
  // The next raw item; `quoted` tells whether it was quoted.
  std::string NextItem(bool& quoted);
  void SkipToItem();
  void ConsumeSeparator();

  std::string text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};

// Writes a file the operator keeps. Everything goes to a temporary file in the target's folder,
// which Commit() renames over the target only when the whole file is written; a writer that is
// destroyed or abandoned before Commit() removes the temporary and leaves the old file as it
// was. Items of a line are separated by commas; lines end in CR LF.
class SeqWriter {
 public:
  // Creates the temporary file at once, so a bad name (52), a missing folder (76), a refused
  // permission (70) or a full disk (61) shows at the open. An existing target that may not be
  // written (read-only) is refused with 70.
  explicit SeqWriter(const std::string& path);
  // What Commit() guarantees: kept files are flushed to disk before and after the rename; a
  // file only exchanged with another program (the mailbox) needs the rename alone, which
  // already shows the reader the whole file or the old one, and so costs no disk wait.
  enum class Durability { kFlushed, kRenameOnly };
  SeqWriter(const std::string& path, Durability durability);
  ~SeqWriter();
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
  bool IsOpen() const { return fd_ >= 0; }

 private:
  void RequireOpen() const;
  void Separate();
  void WriteAll();

  std::string path_;
  std::string tempPath_;
  std::string content_;
  int fd_ = -1;
  bool lineOpen_ = false;
  Durability durability_ = Durability::kFlushed;
};

}  // namespace qor8
