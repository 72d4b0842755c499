/*
 * Asks the operator for numbers and texts through the Dialogs port and keeps menu check marks and
 * bit masks in step through the Forms port. A numeric answer passes from the input box to the text
 * check, then the bounds, and only then into the caller's variable; each earlier exit leaves that
 * variable as it was. The mark helpers read or set state held by Forms, and nothing is kept here
 * between calls.
 */
#include "common/ui/menu_patterns.h"

#include <cmath>

#include "common/checked.h"
#include "common/number_format.h"
#include "common/utf8_text.h"

namespace qor8 {

// An exclusive bound refuses the bound itself: with Above(0) an answer of 0 fails, with AtLeast(0)
// it passes.
bool NumberBounds::Accepts(double value) const {
  if (low && (lowInclusive ? value < *low : value <= *low)) return false;
  return !Exceeds(value);
}

bool NumberBounds::Exceeds(double value) const {
  return high && (highInclusive ? value > *high : value >= *high);
}

namespace {

std::optional<std::string> Ask(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                               float present) {
  // A present value that is infinite or not a number gives an empty box instead of a default.
  const std::string shown = std::isfinite(present) ? GeneralText(present) : std::string();
  return dialogs.InputBox(prompt, title, shown);
}

bool HoldsText(const std::string& answer) { return answer.find_first_not_of(" \t") != std::string::npos; }

void ShowRefusal(Dialogs& dialogs, const std::optional<RefusalBox>& refusal) {
  if (refusal) dialogs.MessageBox(refusal->text, refusal->title, Buttons::Ok, Icon::None);
}

// The box for an answer that holds text but no number: the prompt's own words when it has them
// (`stays` says what is kept); else one only for a decimal comma, which numbers never take here
// whatever the separators shown, so that a value typed that way is not dropped unsaid.
void RefuseNoNumber(Dialogs& dialogs, const std::string& answer, const std::string& title,
                    const std::optional<RefusalBox>& stays) {
  // Blank answers, spaces and tabs included, end here, so they get no box even when `stays` is
  // set.
  if (!HoldsText(answer)) return;
  const bool comma = answer.find(',') != std::string::npos;
  if (!stays && !comma) return;
  const std::string why = comma ? "The entry is not a number: numbers are typed with a decimal point and no comma; "
                                : "The entry is not a number; ";
  ShowRefusal(dialogs, RefusalBox{why + (stays ? stays->text : "nothing was changed."),
                                  stays ? stays->title : title});
}

}  // namespace

std::optional<double> AskNumber(Dialogs& dialogs, const std::string& prompt,
                                const std::string& title, float present) {
  const auto answer = Ask(dialogs, prompt, title, present);
  if (!answer) return std::nullopt;
  if (!IsNumericText(*answer)) {
    RefuseNoNumber(dialogs, *answer, title, std::nullopt);
    return std::nullopt;
  }
  return LeadingNumber(*answer);
}

PromptOutcome PromptSetting(Dialogs& dialogs, const SettingPrompt& setting, float& target) {
  const auto answer = Ask(dialogs, setting.prompt, setting.title, target);
  if (!answer || !IsNumericText(*answer)) {
    if (answer) RefuseNoNumber(dialogs, *answer, setting.title, setting.refusalNoNumber);
    return PromptOutcome::kNotNumeric;
  }
  const double value = LeadingNumber(*answer);
  if (!setting.bounds.Accepts(value)) {
    // Without its own words for the high side, an answer above the range falls back to the general
    // refusal.
    const bool above = setting.refusalAbove && setting.bounds.Exceeds(value);
    ShowRefusal(dialogs, above ? setting.refusalAbove : setting.refusal);
    return PromptOutcome::kRefused;
  }
  // The conversion comes before the assignment, so when it raises, `target` keeps its old value.
  target = CSng(value);
  return PromptOutcome::kStored;
}

// `proposal` is a by-value copy serving as both default and scratch target.
void PromptFromProposal(Dialogs& dialogs, const SettingPrompt& setting, float proposal, float& target) {
  if (PromptSetting(dialogs, setting, proposal) == PromptOutcome::kStored) target = proposal;
}

bool PromptText(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                std::string& target, std::size_t maxLength) {
  const auto answer = dialogs.InputBox(prompt, title, target);
  if (!answer) return false;
  // Cut before the empty test, so a `maxLength` of 0 stores nothing.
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
  // Written as a negated range test because NaN fails both comparisons and so also reads as 0.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return 0;
  return static_cast<long>(whole);
}

float ToggleMaskBit(float mask, int bit, bool nowChecked) {
  const long weight = 1L << bit;
  // Adding equals setting the bit only while it is clear: mask 5 with bit 1 gives 7.
  if (nowChecked) return CSng(static_cast<double>(mask) + static_cast<double>(weight));
  // Clearing bit 0 of 21 gives 21 & 14 = 4: bit 4 is dropped too. `bit` must be 0 to 3 for the
  // subtraction to form a mask.
  return static_cast<float>(MaskValue(mask) & (15L - weight));
}

}  // namespace qor8
