#include "common/profile_record.h"

#include <cmath>

#include "common/run_time_error.h"

namespace qor8 {
namespace {

// The element of tone `tone`, field `field` in storage order.
int ToneIndex(int field, int tone) { return field * 11 + tone; }

// The lines before the tone tables: the rows and the five texts.
constexpr int kLinesBeforeTones = kProfileRows + 5;

// One read of a record: the file, the view it reads into and what it found.
struct RecordRead {
  SeqReader& in;
  const ProfileRecordView& view;
  Step& step;
  ProfileReadReport report;

  bool Stopped() const { return report.missing.has_value(); }

  void Text(std::string& target, bool onlyIfAny) {
    step([&] {
      if (!onlyIfAny || in.HasData()) target = in.ReadText();
    });
  }

  // The row's setting, held by the program's table as it is read: an item that holds no number
  // is no 0 (a live code), but the setting's default; a row taken otherwise is reported.
  void Setting(int row, bool onlyIfAny) {
    step([&] {
      if (onlyIfAny && !in.HasData()) return;
      const SeqReader::NumberItem item = in.ReadNumberItem();
      const LoadedSetting loaded = SettingAsLoaded(view.settings, row, item.value);
      view.Params(row) = loaded.value;
      if (!loaded.asWritten) report.settings.push_back({row, item.text, loaded.value});
    });
  }

  // A number the profile is drawn from; one that holds none stops the read (see Stopped).
  template <class Where>
  void Number(float& target, bool onlyIfAny, const Where& where) {
    step([&] {
      if (onlyIfAny && !in.HasData()) return;
      const SeqReader::NumberItem item = in.ReadNumberItem();
      if (std::isnan(item.value)) {
        report.missing = MissingNumber{where(), item.text};
      } else {
        target = item.value;
      }
    });
  }

  void Row(int row, bool onlyIfAny) {
    Setting(row, onlyIfAny);
    for (std::size_t c = 0; c < view.columns.size() && !Stopped(); ++c) {
      const int item = static_cast<int>(c) + 2;
      Number((*view.columns[c])(row), onlyIfAny,
             [&] { return "row " + std::to_string(row) + ", item " + std::to_string(item); });
    }
    if (!Stopped()) Text(view.comments(row), onlyIfAny);
  }

  void Rows(int rows, bool onlyIfAny) {
    for (int row = 1; row <= rows && !Stopped(); ++row) Row(row, onlyIfAny);
  }

  // `first` is the line before the table's first value as the programs write the file.
  void ToneTable(ToneCells& table, const char* name, int first) {
    for (int tone = 1; tone <= kProfileTones && !Stopped(); ++tone) {
      for (int field = 0; field < kProfileToneFields && !Stopped(); ++field) {
        Number(table(ToneIndex(field, tone)), true, [&] {
          const int line = first + (tone - 1) * kProfileToneFields + field + 1;
          return "line " + std::to_string(line) + " (" + name + " tone " + std::to_string(tone) + ", field " +
                 std::to_string(field) + ")";
        });
      }
    }
  }
};

void RequireWritable(float value) {
  if (!std::isfinite(value)) Raise(kErrOverflow);
}

void WriteToneTable(SeqWriter& out, const ToneCells& table, Step& step) {
  for (int tone = 1; tone <= kProfileTones; ++tone) {
    for (int field = 0; field < kProfileToneFields; ++field) {
      step([&] { out.WriteLine(table(ToneIndex(field, tone))); });
    }
  }
}

}  // namespace

ProfileReadReport ReadProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step) {
  RecordRead read{in, view, step, {}};
  read.Rows(kProfileRows, true);
  if (read.Stopped()) return read.report;
  for (std::string* text : {&view.TestTitle, &view.AccelModel, &view.AccelSerial, &view.SubTitle1, &view.SubTitle2}) {
    read.Text(*text, true);
  }
  if (view.RorTable != nullptr) read.ToneTable(*view.RorTable, "random-on-random", kLinesBeforeTones);
  const int sorFirst = kLinesBeforeTones + (view.RorTable != nullptr ? kProfileTones * kProfileToneFields : 0);
  if (view.SorTable != nullptr && !read.Stopped()) read.ToneTable(*view.SorTable, "sine-on-random", sorFirst);
  return read.report;
}

ProfileReadReport ReadLegacyProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step) {
  RecordRead read{in, view, step, {}};
  read.Rows(kLegacyProfileRows, false);
  if (read.Stopped()) return read.report;
  for (std::string* text : {&view.TestTitle, &view.AccelModel, &view.AccelSerial}) read.Text(*text, true);
  return read.report;
}

void WriteProfileRecord(SeqWriter& out, const ProfileRecordView& view, Step& step) {
  for (int row = 1; row <= kProfileRows; ++row) {
    step([&] {
      RequireWritable(view.Params(row));
      for (const ProfileValues* column : view.columns) RequireWritable((*column)(row));
      out.Item(view.Params(row));
      for (const ProfileValues* column : view.columns) out.Item((*column)(row));
      out.Item(view.comments(row));
      out.EndLine();
    });
  }
  for (const std::string* text : {&view.TestTitle, &view.AccelModel, &view.AccelSerial,
                                  &view.SubTitle1, &view.SubTitle2}) {
    step([&] { out.WriteLine(*text); });
  }
  if (view.RorTable != nullptr) WriteToneTable(out, *view.RorTable, step);
  if (view.SorTable != nullptr) WriteToneTable(out, *view.SorTable, step);
}

}  // namespace qor8
