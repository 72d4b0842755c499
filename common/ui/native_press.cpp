#include "common/ui/native_press.h"

#include <cstring>

namespace qor8 {
namespace {

// The X protocol's event codes and the places of the fields read, as the X library hands the
// events over (a generic event's fields after its first 32 bytes move 4 bytes on).
constexpr std::uint8_t kButtonPress = 4;
constexpr std::uint8_t kGenericEvent = 35;
constexpr std::uint16_t kInputButtonPress = 4;
constexpr std::uint32_t kInputButtonPressLength = 12;  // 4-byte units past the first 32 bytes, at least
constexpr std::size_t kCoreTime = 4;
constexpr std::size_t kGenericLength = 4, kGenericType = 8, kInputTime = 12, kInputButton = 16;

template <class T>
T At(const unsigned char* bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

std::optional<NativePress> NativeButtonPress(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(message);
  const std::uint8_t code = bytes[0] & 0x7F;  // the high bit marks an event another client sent
  if (code == kButtonPress) return NativePress{bytes[1], At<std::uint32_t>(bytes, kCoreTime)};
  if (code != kGenericEvent || At<std::uint16_t>(bytes, kGenericType) != kInputButtonPress ||
      At<std::uint32_t>(bytes, kGenericLength) < kInputButtonPressLength) {
    return std::nullopt;
  }
  return NativePress{At<std::uint32_t>(bytes, kInputButton), At<std::uint32_t>(bytes, kInputTime)};
}

}  // namespace qor8
