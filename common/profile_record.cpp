#include "common/profile_record.h"

#include <cmath>

#include "common/run_time_error.h"

namespace qor8 {
namespace {

// The element of tone `tone`, field `field` in storage order.
int ToneIndex(int field, int tone) { return field * 11 + tone; }

void ReadSingleIfAny(SeqReader& in, float& target, Step& step) {
  step([&] {
    if (in.HasData()) target = in.ReadSingle();
  });
}

void ReadTextIfAny(SeqReader& in, std::string& target, Step& step) {
  step([&] {
    if (in.HasData()) target = in.ReadText();
  });
}

// The row's setting, held by the program's table as it is read: an item that holds no number
// is no 0 (a live code), but the setting's default.
void ReadSetting(SeqReader& in, const ProfileRecordView& view, int row, bool onlyIfAny, Step& step) {
  step([&] {
    if (onlyIfAny && !in.HasData()) return;
    view.Params(row) = SettingAsLoaded(view.settings, row, in.ReadSingleOrNaN());
  });
}

void ReadRow(SeqReader& in, const ProfileRecordView& view, int row, bool onlyIfAny, Step& step) {
  auto number = [&](float& target) {
    if (onlyIfAny) {
      ReadSingleIfAny(in, target, step);
    } else {
      step([&] { target = in.ReadSingle(); });
    }
  };
  ReadSetting(in, view, row, onlyIfAny, step);
  for (ProfileValues* column : view.columns) number((*column)(row));
  if (onlyIfAny) {
    ReadTextIfAny(in, view.comments(row), step);
  } else {
    step([&] { view.comments(row) = in.ReadText(); });
  }
}

void ReadToneTable(SeqReader& in, ToneCells& table, Step& step) {
  for (int tone = 1; tone <= kProfileTones; ++tone) {
    for (int field = 0; field < kProfileToneFields; ++field) {
      ReadSingleIfAny(in, table(ToneIndex(field, tone)), step);
    }
  }
}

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

void ReadProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step) {
  for (int row = 1; row <= kProfileRows; ++row) ReadRow(in, view, row, true, step);
  ReadTextIfAny(in, view.TestTitle, step);
  ReadTextIfAny(in, view.AccelModel, step);
  ReadTextIfAny(in, view.AccelSerial, step);
  ReadTextIfAny(in, view.SubTitle1, step);
  ReadTextIfAny(in, view.SubTitle2, step);
  if (view.RorTable != nullptr) ReadToneTable(in, *view.RorTable, step);
  if (view.SorTable != nullptr) ReadToneTable(in, *view.SorTable, step);
}

void ReadLegacyProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step) {
  for (int row = 1; row <= kLegacyProfileRows; ++row) ReadRow(in, view, row, false, step);
  ReadTextIfAny(in, view.TestTitle, step);
  ReadTextIfAny(in, view.AccelModel, step);
  ReadTextIfAny(in, view.AccelSerial, step);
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
