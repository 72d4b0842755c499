// libFuzzer target: the sequential-file reader must never crash, hang or read out of bounds,
// whatever bytes a profile, calibration or curve file holds. Any RunTimeError is a clean refusal.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/run_time_error.h"
#include "common/seq_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the item kinds to read, so numbers, texts and integers all get fuzzed.
  const std::uint8_t kinds = data[0];
  auto reader = qor8::SeqReader::FromText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  for (int i = 0; i < 4096 && reader.HasData(); ++i) {
    try {
      switch ((kinds >> (i % 4 * 2)) & 3) {
        case 0: (void)reader.ReadSingle(); break;
        case 1: (void)reader.ReadText(); break;
        case 2: (void)reader.ReadInteger(); break;
        default: (void)reader.ReadDouble(); break;
      }
    } catch (const qor8::RunTimeError&) {
    }
  }
  return 0;
}
