// Fuzz target: the profile reader, in both layouts (ProfileRecord with and without the tone
// tables, LegacyProfileRecord). The first byte chooses the layout and how often the error box
// is answered Retry; the rest is the file. Any run-time error must end in the box, never in a
// crash, an endless read or a value out of its array. A profile read whole without an error is
// then written and read back: every item must come back as it was (a double quote in a text as
// a single quote, a line end as a blank), with nothing missing and every setting as written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/profile_record.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/scripted_dialogs.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace qor8;
using fuzz::Require;

struct ProfileStore {
  ParamsArray Params{};
  ProfileValues freq{}, kind{}, level{}, abortDb{}, extra{};
  ProfileTexts comments{};
  std::string title, model, serial, sub1, sub2;
  ToneCells ror{}, sor{};

  ProfileRecordView View(bool tones) {
    return ProfileRecordView{Params, {}, {&freq, &kind, &level, &abortDb, &extra}, comments, title, model, serial,
                             sub1, sub2, tones ? &ror : nullptr, tones ? &sor : nullptr};
  }
};

// A text as the writer keeps it.
std::string AsWritten(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      out += '\'';
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

template <class Array>
void RequireSameValues(const Array& a, const Array& b) {
  for (int i = a.Lower(); i <= a.Upper(); ++i) Require(a(i) == b(i));
}

void RequireRoundTrip(ProfileStore& read, bool tones) {
  const std::string path = fuzz::ScratchFolder() + "/QorFileR.rt";
  ScriptedDialogs dialogs;
  bool written = false;
  {
    SeqWriter out(path);
    written = RunStep(dialogs, [&](Step& step) { WriteProfileRecord(out, read.View(tones), step); });
    if (written) out.Commit();
  }
  Require(written);
  SeqReader in(path);
  ProfileStore back;
  ProfileReadReport report;
  Require(RunStep(dialogs, [&](Step& step) { report = ReadProfileRecord(in, back.View(tones), step); }));
  Require(!in.HasData());
  // Everything written is a number where a number is due, and a setting's row as it was read.
  Require(!report.refused && report.settings.empty());
  for (int row = 1; row <= kProfileRows; ++row) {
    Require(back.Params(row) == read.Params(row));
    Require(back.comments(row) == AsWritten(read.comments(row)));
  }
  for (auto [a, b] : {std::pair{&read.freq, &back.freq}, {&read.kind, &back.kind}, {&read.level, &back.level},
                      {&read.abortDb, &back.abortDb}, {&read.extra, &back.extra}}) {
    RequireSameValues(*a, *b);
  }
  Require(back.title == AsWritten(read.title) && back.model == AsWritten(read.model) &&
          back.serial == AsWritten(read.serial) && back.sub1 == AsWritten(read.sub1) &&
          back.sub2 == AsWritten(read.sub2));
  if (tones) {
    RequireSameValues(read.ror, back.ror);
    RequireSameValues(read.sor, back.sor);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  ScriptedDialogs dialogs;
  for (int i = 0; i < (choice >> 2 & 7); ++i) dialogs.QueueAnswer(Answer::Retry);
  auto reader = SeqReader::FromText(std::string(reinterpret_cast<const char*>(data), size));
  ProfileStore store;
  const bool legacy = (choice & 1) != 0;
  const bool tones = (choice & 2) != 0;
  ProfileReadReport report;
  const bool done = RunStep(dialogs, [&](Step& step) {
    report = legacy ? ReadLegacyProfileRecord(reader, store.View(tones), step)
                    : ReadProfileRecord(reader, store.View(tones), step);
  });
  // A read that was refused is one a load takes nothing of.
  if (done && dialogs.messages.empty() && !report.refused) RequireRoundTrip(store, tones);
  return 0;
}
