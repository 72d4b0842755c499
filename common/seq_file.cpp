#include "common/seq_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "common/checked.h"
#include "common/number_format.h"
#include "common/run_time_error.h"

namespace qor8 {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The run-time error of a failed open or create.
[[noreturn]] void RaiseOpenError(int err, const std::string& path, bool forWriting) {
  switch (err) {
    case ENOENT:
      if (!forWriting && IsFolder(FolderOf(path))) Raise(kErrFileNotFound);
      Raise(kErrPathNotFound);
    case ENOTDIR: Raise(kErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: Raise(kErrPermissionDenied);
    case ENOSPC:
    case EDQUOT: Raise(kErrDiskFull);
    case ENAMETOOLONG: Raise(kErrBadFileName);
    case EIO: Raise(kErrDeviceIO);
    default: Raise(kErrPathFileAccess);
  }
}

// The run-time error of a failed write, flush or rename.
[[noreturn]] void RaiseWriteError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: Raise(kErrDiskFull);
    case EACCES:
    case EPERM:
    case EROFS: Raise(kErrPermissionDenied);
    case EISDIR:
    case ENOTDIR:
    case EBUSY: Raise(kErrPathFileAccess);
    default: Raise(kErrDeviceIO);
  }
}

bool IsSpaceOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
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

// A float straight from its text, so the shortest text of a Single reads back exactly
// (going through a double could round twice).
float SingleFromText(const std::string& item) {
  std::string_view text = item;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const double wide = LeadingNumber(text);  // validates, and raises 6 beyond a Double
  if (wide == 0.0) return 0.0f;
  if (text.front() == '+') text.remove_prefix(1);
  float value = 0.0f;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::general);
  if (r.ec != std::errc{}) return CSng(wide);  // beyond a Single: 6; tiny: denormal or 0
  return value;
}

}  // namespace

bool IsBadFileName(const std::string& path) {
  return path.empty() || path.find_first_of("*?") != std::string::npos;
}

void CheckFileName(const std::string& path) {
  if (IsBadFileName(path)) Raise(kErrBadFileName);
}

// ---------------------------------------------------------------------------------------------
// SeqReader

SeqReader SeqReader::FromText(std::string text) {
  SeqReader reader;
  reader.text_ = std::move(text);
  reader.open_ = true;
  return reader;
}

void SeqReader::Open(const std::string& path) {
  CheckFileName(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseOpenError(errno, path, false);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Raise(kErrPathFileAccess);
  }
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(kErrDeviceIO);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  text_ = std::move(data);
  pos_ = 0;
  open_ = true;
}

void SeqReader::Close() {
  open_ = false;
  text_.clear();
  pos_ = 0;
}

bool SeqReader::HasData() const {
  if (!open_) Raise(kErrBadFileName);
  for (std::size_t i = pos_; i < text_.size(); ++i) {
    if (!IsSpaceOrLineEnd(text_[i])) return true;
  }
  return false;
}

void SeqReader::SkipToItem() {
  while (pos_ < text_.size() && IsSpaceOrLineEnd(text_[pos_])) ++pos_;
}

void SeqReader::ConsumeSeparator() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

std::string SeqReader::NextItem(bool& quoted) {
  if (!open_) Raise(kErrBadFileName);
  SkipToItem();
  if (pos_ >= text_.size()) Raise(kErrPastEnd);
  std::string item;
  quoted = text_[pos_] == '"';
  if (quoted) {
    const auto close = text_.find('"', pos_ + 1);
    const auto end = close == std::string::npos ? text_.size() : close;
    item = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = close == std::string::npos ? text_.size() : close + 1;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
  } else {
    const auto start = pos_;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
    item = Trimmed(std::string_view(text_).substr(start, pos_ - start));
  }
  ConsumeSeparator();
  return item;
}

float SeqReader::ReadSingle() {
  bool quoted = false;
  return SingleFromText(NextItem(quoted));
}

double SeqReader::ReadDouble() {
  bool quoted = false;
  return LeadingNumber(NextItem(quoted));
}

std::int16_t SeqReader::ReadInteger() {
  bool quoted = false;
  return CInt(LeadingNumber(NextItem(quoted)));
}

std::string SeqReader::ReadText() {
  bool quoted = false;
  return NextItem(quoted);
}

// ---------------------------------------------------------------------------------------------
// SeqWriter

SeqWriter::SeqWriter(const std::string& path, Durability durability) : SeqWriter(path) { durability_ = durability; }

SeqWriter::SeqWriter(const std::string& path) : path_(path) {
  CheckFileName(path);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) Raise(kErrPathFileAccess);
  if (exists && ::access(path.c_str(), W_OK) != 0) RaiseOpenError(errno, path, true);

  // A hidden temporary beside the target, so the final rename stays within one file system.
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  const std::string base = path.substr(path.find_last_of('/') + 1);
  for (;;) {
    tempPath_ = folder + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++);
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST) RaiseOpenError(errno, path, true);
  }
  if (exists) ::fchmod(fd_, st.st_mode & 07777);  // the replaced file keeps its permissions
}

SeqWriter::~SeqWriter() { Abandon(); }

void SeqWriter::RequireOpen() const {
  if (fd_ < 0) Raise(kErrBadFileName);
}

void SeqWriter::Separate() {
  RequireOpen();
  if (lineOpen_) content_ += ',';
  lineOpen_ = true;
}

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

void SeqWriter::WriteAll() {
  if (::ftruncate(fd_, 0) != 0) RaiseWriteError(errno);
  std::size_t done = 0;
  while (done < content_.size()) {
    const ssize_t n = ::pwrite(fd_, content_.data() + done, content_.size() - done,
                               static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseWriteError(errno);
    done += static_cast<std::size_t>(n);
  }
  if (durability_ == Durability::kFlushed && ::fsync(fd_) != 0) RaiseWriteError(errno);
}

void SeqWriter::Commit() {
  RequireOpen();
  if (lineOpen_) EndLine();
  WriteAll();
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) RaiseWriteError(errno);
  ::close(fd_);
  fd_ = -1;
  tempPath_.clear();
  if (durability_ == Durability::kRenameOnly) return;
  // Make the rename itself durable; a failure here loses nothing already written.
  const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void SeqWriter::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(tempPath_.c_str());
  tempPath_.clear();
  content_.clear();
  lineOpen_ = false;
}

}  // namespace qor8
