#pragma once
// Arrays that keep the programs' own index ranges (1-based where they are 1-based).
// Indexing outside the bounds raises run-time error 9.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "common/run_time_error.h"

namespace qor8 {

// Fixed bounds Lo..Hi.
template <class T, int Lo, int Hi>
class BoundedArray {
  static_assert(Hi >= Lo);

 public:
  static constexpr int kLower = Lo;
  static constexpr int kUpper = Hi;
  static constexpr std::size_t kSize = static_cast<std::size_t>(Hi - Lo + 1);

  T& operator()(int i) { return data_[Offset(i)]; }
  const T& operator()(int i) const { return data_[Offset(i)]; }

  static constexpr int Lower() { return Lo; }
  static constexpr int Upper() { return Hi; }
  void Fill(const T& value) { data_.fill(value); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  friend bool operator==(const BoundedArray&, const BoundedArray&) = default;

 private:
  static std::size_t Offset(int i) {
    if (i < Lo || i > Hi) Raise(kErrSubscript);
    return static_cast<std::size_t>(i - Lo);
  }
  std::array<T, kSize> data_{};
};

// Bounds chosen at run time (lower..upper). Resize allocates; size it once outside any loop.
template <class T>
class VarArray {
 public:
  VarArray() = default;
  VarArray(int lower, int upper) { Resize(lower, upper); }

  // Re-dimensions and clears to T{}.
  void Resize(int lower, int upper) {
    if (upper < lower) Raise(kErrSubscript);
    lower_ = lower;
    upper_ = upper;
    data_.assign(static_cast<std::size_t>(upper - lower + 1), T{});
  }

  T& operator()(int i) { return data_[Offset(i)]; }
  const T& operator()(int i) const { return data_[Offset(i)]; }

  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  bool Empty() const { return data_.empty(); }
  void Fill(const T& value) { std::fill(data_.begin(), data_.end(), value); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  // Elements first to last (first <= last), checked once: error 9 when any lies outside the
  // bounds. For loops that run over thousands of elements a pass.
  std::span<T> Range(int first, int last) { return {data_.data() + Offset(first), Count(first, last)}; }
  std::span<const T> Range(int first, int last) const { return {data_.data() + Offset(first), Count(first, last)}; }

 private:
  std::size_t Count(int first, int last) const {
    (void)Offset(last);
    return static_cast<std::size_t>(last - first + 1);
  }
  std::size_t Offset(int i) const {
    if (data_.empty() || i < lower_ || i > upper_) Raise(kErrSubscript);
    return static_cast<std::size_t>(i - lower_);
  }
  int lower_ = 0;
  int upper_ = -1;
  std::vector<T> data_;
};

}  // namespace qor8
