#pragma once
// A real-input FFT in double precision for fast convolution: the transform of `size` real
// samples (a power of two from 4 to the largest size given at construction) as its size / 2 + 1
// non-negative-frequency bins, and back. Tables and work space are made once, at construction,
// for the largest size, so changing the size and transforming never allocate.
//
// Sign convention: Forward forms X(k) = sum over n of x(n) * exp(-2 pi i n k / size) and
// Inverse undoes it exactly (it divides by size).

#include <vector>

namespace qor8 {

struct ComplexBin {
  double re = 0;
  double im = 0;
};

class RealFft {
 public:
  // Space for sizes up to maxSize (a power of two, at least 4); starts at maxSize.
  explicit RealFft(int maxSize);

  int Size() const { return size_; }
  int MaxSize() const { return maxSize_; }
  // Sets the transform size (a power of two from 4 to MaxSize()); recomputes the tables
  // only when the size changes. Returns false, changing nothing, for any other size.
  bool SetSize(int size);

  // in: Size() samples; out: Size() / 2 + 1 bins.
  void Forward(const double* in, ComplexBin* out);
  // in: Size() / 2 + 1 bins of a real signal's transform; out: Size() samples.
  void Inverse(const ComplexBin* in, double* out);

 private:
  // The complex transform of Size() / 2 points in work_, in place; the inverse unscaled.
  void Complex(bool inverse);

  int maxSize_;
  int size_ = 0;
  std::vector<ComplexBin> twiddle_;   // exp(-2 pi i k / (Size() / 2)), k < Size() / 4
  std::vector<ComplexBin> split_;     // exp(-2 pi i k / Size()), k < Size() / 2
  std::vector<int> bitReverse_;       // for Size() / 2 points
  std::vector<ComplexBin> work_;
};

}  // namespace qor8
