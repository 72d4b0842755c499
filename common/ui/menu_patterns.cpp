#include "common/ui/menu_patterns.h"

#include <cmath>

#include "common/checked.h"
#include "common/number_format.h"
#include "common/utf8_text.h"

namespace qor8 {

bool NumberBounds::Accepts(double value) const {
  if (low && (lowInclusive ? value < *low : value <= *low)) return false;
  return !Exceeds(value);
}

bool NumberBounds::Exceeds(double value) const {
  return high && (highInclusive ? value > *high : value >= *high);
}

std::optional<double> AskNumber(Dialogs& dialogs, const std::string& prompt,
                                const std::string& title, float present) {
  const std::string shown = std::isfinite(present) ? GeneralText(present) : std::string();
  const auto answer = dialogs.InputBox(prompt, title, shown);
  if (!answer || !IsNumericText(*answer)) return std::nullopt;
  return LeadingNumber(*answer);
}

PromptOutcome PromptSetting(Dialogs& dialogs, const SettingPrompt& setting, float& target) {
  const auto value = AskNumber(dialogs, setting.prompt, setting.title, target);
  if (!value) return PromptOutcome::kNotNumeric;
  if (!setting.bounds.Accepts(*value)) {
    const bool above = setting.refusalAbove && setting.bounds.Exceeds(*value);
    const std::optional<RefusalBox>& refusal = above ? setting.refusalAbove : setting.refusal;
    if (refusal) dialogs.MessageBox(refusal->text, refusal->title, Buttons::Ok, Icon::None);
    return PromptOutcome::kRefused;
  }
  target = CSng(*value);
  return PromptOutcome::kStored;
}

bool PromptText(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                std::string& target, std::size_t maxLength) {
  const auto answer = dialogs.InputBox(prompt, title, target);
  if (!answer) return false;
  const std::string cut(FirstCharacters(*answer, maxLength));
  if (cut.empty()) return false;
  target = cut;
  return true;
}

void CheckOnly(Forms& forms, std::initializer_list<std::string_view> group,
               std::string_view chosen) {
  for (const auto item : group) forms.SetChecked(item, item == chosen);
}

bool InvertMark(Forms& forms, std::string_view item) {
  const bool now = !forms.Checked(item);
  forms.SetChecked(item, now);
  return now;
}

long MaskValue(float mask) {
  const double whole = std::nearbyint(static_cast<double>(mask));
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return 0;
  return static_cast<long>(whole);
}

float ToggleMaskBit(float mask, int bit, bool nowChecked) {
  const long weight = 1L << bit;
  if (nowChecked) return CSng(static_cast<double>(mask) + static_cast<double>(weight));
  return static_cast<float>(MaskValue(mask) & (15L - weight));
}

}  // namespace qor8
