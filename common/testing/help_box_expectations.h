#pragma once
// Checks of the Help menu's boxes for the controllers' tests: the lines of a CR LF text, each
// box with its title, lines, OK button and no icon, and the layout of an About box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/scripted_dialogs.h"

namespace qor8 {

// The lines of a text whose lines are separated by CR LF; a lone CR or LF stays in its line.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

struct ExpectedHelpBox {
  std::string title;
  std::vector<std::string> lines;
};

inline void ExpectHelpBoxes(const std::vector<ShownMessageBox>& shown,
                            const std::vector<ExpectedHelpBox>& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t b = 0; b < shown.size(); ++b) {
    SCOPED_TRACE(expected[b].title);
    EXPECT_EQ(shown[b].title, expected[b].title);
    EXPECT_EQ(CrLfLines(shown[b].text), expected[b].lines);
    EXPECT_EQ(shown[b].buttons, Buttons::Ok);
    EXPECT_EQ(shown[b].icon, Icon::None);
  }
}

// Fourteen lines: the version line, the maker's notice, an empty line, the support line, an
// empty line, four lines of postal contact, an empty line, and four lines that begin with
// their labels.
inline void ExpectAboutLayout(const ShownMessageBox& box, const std::string& title,
                              const std::string& version, const std::string& support,
                              const std::vector<std::string>& labels) {
  EXPECT_EQ(box.title, title);
  EXPECT_EQ(box.buttons, Buttons::Ok);
  EXPECT_EQ(box.icon, Icon::None);
  const auto about = CrLfLines(box.text);
  ASSERT_EQ(about.size(), 14u);
  EXPECT_EQ(about[0], version);
  EXPECT_FALSE(about[1].empty());
  for (std::size_t empty : {2u, 4u, 9u}) EXPECT_EQ(about[empty], "") << empty;
  EXPECT_EQ(about[3], support);
  for (std::size_t contact = 5; contact <= 8; ++contact) EXPECT_FALSE(about[contact].empty()) << contact;
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(about[10 + k].rfind(labels[k], 0), 0u) << labels[k];
}

}  // namespace qor8
