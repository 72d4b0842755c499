#pragma once
// Text crossing between the plain C++ layers (UTF-8 std::string) and Qt (QString).

#include <QString>
#include <string>
#include <string_view>

namespace qor8 {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStdString(const QString& text) { return text.toStdString(); }

// Whether a QString holds the same text as a UTF-8 one; plain ASCII is compared in place.
inline bool SameText(const QString& shown, std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return shown == ToQString(text);
  }
  return shown == QLatin1StringView(text.data(), static_cast<qsizetype>(text.size()));
}

// Message texts join lines with CR LF; Qt boxes on Linux show a stray mark for the CR,
// so a CR LF pair (or a lone CR) becomes a plain line feed for display.
inline QString DisplayText(const std::string& text) {
  QString result = ToQString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

}  // namespace qor8
