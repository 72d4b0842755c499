#pragma once
// The patterns every settings menu of the three controllers follows: the settings prompt (an
// input box for one number, with its accepted range and the box shown for a refused answer),
// the text prompt, the exclusive check-mark group, the toggle and the toggle of one bit of a
// mask. Plain C++ over the Dialogs and Forms ports, so the handlers are tested without widgets.
// Check marks are always set here from what the handler decides, never by the menu itself.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/dialogs.h"
#include "common/forms.h"

namespace qor8 {

// The accepted range of a settings prompt; each bound inclusive or not, or absent.
struct NumberBounds {
  std::optional<double> low;
  bool lowInclusive = true;
  std::optional<double> high;
  bool highInclusive = true;

  bool Accepts(double value) const;
  bool Exceeds(double value) const;  // beyond the high bound

  static NumberBounds Any() { return {}; }
  static NumberBounds AtLeast(double low) { return {low, true, std::nullopt, true}; }
  static NumberBounds Above(double low) { return {low, false, std::nullopt, true}; }
  static NumberBounds Between(double low, double high) { return {low, true, high, true}; }
};

// The message box shown for an answer outside the range (OK button).
struct RefusalBox {
  std::string text;
  std::string title;
};

struct SettingPrompt {
  std::string prompt;
  std::string title;
  NumberBounds bounds;
  // Shown for a refused answer; none: the answer is refused without a word.
  std::optional<RefusalBox> refusal;
  // Shown instead of `refusal` for an answer beyond the high bound, where that needs its own words.
  std::optional<RefusalBox> refusalAbove{};
  // For an answer that holds text but no number ("abc", "nan", "inf"), where the prompt says so:
  // what is kept ("... stays 100 MV/G."), shown after the reason. Without it only a decimal comma
  // is refused in words. An empty answer and Cancel end the prompt without a word all the same.
  std::optional<RefusalBox> refusalNoNumber{};
};

enum class PromptOutcome {
  kNotNumeric,  // empty, cancelled or not a number: nothing stored; only a reason shown
  kRefused,     // a number outside the range: not stored (the refusal box, if any, shown)
  kStored,      // stored into the target
};

// Shows the input box with `present` in the general number form as default; the numeric
// answer, or nothing when the answer is not numeric (Cancel included). An answer with a decimal
// comma is refused with one box that says why.
std::optional<double> AskNumber(Dialogs& dialogs, const std::string& prompt,
                                const std::string& title, float present);

// The settings prompt: asks with the target's present value as default, stores an accepted
// answer in single precision. An answer beyond the single range raises 6.
PromptOutcome PromptSetting(Dialogs& dialogs, const SettingPrompt& setting, float& target);

// As PromptSetting, but the box shows `proposal` (what stands for a setting that holds no usable
// value); only an answer taken is stored: a cancelled or refused prompt leaves `target`.
void PromptFromProposal(Dialogs& dialogs, const SettingPrompt& setting, float proposal, float& target);

// The text prompt: the present text as default; a non-empty answer (cut to `maxLength`
// characters first) is stored as typed, blanks included. Returns true when stored.
bool PromptText(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                std::string& target, std::size_t maxLength = std::string::npos);

// Exclusive group: `chosen` checked, every other item of the group unchecked.
void CheckOnly(Forms& forms, std::initializer_list<std::string_view> group,
               std::string_view chosen);

// Group rule: when `value` is one of `values`, its item checked and the others of the group
// unchecked; any other value leaves the group. Returns the position of the value, or -1.
template <std::size_t N>
int CheckOneOf(Forms& forms, float value, const std::array<std::string_view, N>& items,
               const std::array<float, N>& values) {
  for (std::size_t i = 0; i < N; ++i) {
    if (value != values[i]) continue;
    for (std::size_t j = 0; j < N; ++j) forms.SetChecked(items[j], j == i);
    return static_cast<int>(i);
  }
  return -1;
}

// Single rule: the item checked exactly when the condition holds.
inline void CheckWhen(Forms& forms, std::string_view item, bool condition) {
  forms.SetChecked(item, condition);
}

// Toggle: inverts the item's mark and returns the new state.
bool InvertMark(Forms& forms, std::string_view item);

// The value of a bit mask read as a whole number (halves to even); not finite or out of the
// 32-bit range reads as 0.
long MaskValue(float mask);

// Bit `bit` of a mask read as a whole number (see MaskValue).
inline bool MaskBit(float mask, int bit) { return ((MaskValue(mask) >> bit) & 1L) != 0; }

// Bit k of a mask toggled from its menu item: a mark now checked raises the mask by 2^k; a
// mark now unchecked keeps the whole mask's bits 0 to 3 without bit k.
float ToggleMaskBit(float mask, int bit, bool nowChecked);

}  // namespace qor8
