#include "common/profile_record.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "common/number_format.h"
#include "common/run_time_error.h"

namespace qor8 {
namespace {

// The lines before the tone tables: the rows and the five texts.
constexpr int kLinesBeforeTones = kProfileRows + 5;
// The items of a row: the setting, the five numbers, the comment.
constexpr std::size_t kRowItems = 7;

// Whether an item holds no number (a word, "-", "nan"); one out of range holds one.
bool HoldsNoNumber(const std::string& item) {
  try {
    return std::isnan(SeqReader::NumberOf(item).value);
  } catch (const RunTimeError&) {
    return false;
  }
}

std::string ItemCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " item" : " items"); }

// One read of a record, line by line as the layout places the items: the file, the view it
// reads into and what it found. The first line that does not hold its items where the layout
// puts them stops the read with the reason (every later item would be read one place off).
struct RecordRead {
  RecordRead(SeqReader& in, const ProfileRecordView& view, Step& step) : in(in), view(view), step(step) {}

  SeqReader& in;
  const ProfileRecordView& view;
  Step& step;
  ProfileReadReport report;

  bool Stopped() const { return report.refused.has_value(); }
  void Refuse(std::string reason) {
    if (!Stopped()) report.refused = std::move(reason);
  }

  bool HasData() {
    bool any = false;
    step([&] { any = in.HasData(); });
    return any;
  }

  // The items of the next line when it holds `count` of them; otherwise the read stops, naming
  // the line by `where`, and no item is given.
  std::optional<std::vector<std::string>> Line(std::size_t count, const std::string& where) {
    if (Stopped()) return std::nullopt;
    if (!HasData()) {
      Refuse("the file ends before " + where + ".");
      return std::nullopt;
    }
    SeqReader::Line line;
    step([&] { line = in.ReadLine(); });
    if (line.openQuote) {
      Refuse(where + " holds a text whose closing quote never comes.");
    } else if (line.items.empty()) {
      Refuse(where + " is an empty line.");
    } else if (line.items.size() != count) {
      Refuse(where + " holds " + ItemCount(line.items.size()) + " where " + std::to_string(count) +
             (count == 1 ? " is" : " are") + " due (\"" + ItemAsQuoted(line.text) + "\").");
    }
    if (Stopped()) return std::nullopt;
    return std::move(line.items);
  }

  // An item as a number (NaN: none); one out of range stops the read, naming it.
  std::optional<SeqReader::NumberItem> NumberOf(const std::string& item, const std::string& where) {
    try {
      return SeqReader::NumberOf(item);
    } catch (const RunTimeError&) {  // 6: beyond a Single, or not 0 but too small for one
      Refuse(OutOfRangeReason({where, item}));
      return std::nullopt;
    }
  }

  // The row's setting, held by the program's table as it is read: an item that holds no number
  // is no 0 (a live code), but the setting's default; a row taken otherwise is reported.
  void Setting(int row, const std::string& written) {
    const auto item = NumberOf(written, "row " + std::to_string(row) + ", item 1");
    if (!item) return;
    const LoadedSetting loaded = SettingAsLoaded(view.settings, row, item->value);
    view.Params(row) = loaded.value;
    if (!loaded.asWritten) report.settings.push_back({row, item->text, loaded.value, {}});
  }

  // A number the profile is drawn from; one that holds none stops the read.
  void Number(float& target, const std::string& written, const std::string& where) {
    const auto item = NumberOf(written, where);
    if (!item) return;
    if (std::isnan(item->value)) {
      Refuse(NoNumberReason({where, item->text}));
    } else {
      target = item->value;
    }
  }

  void Row(int row) {
    const std::string name = "row " + std::to_string(row);
    const auto items = Line(kRowItems, name);
    if (!items) return;
    Setting(row, (*items)[0]);
    for (std::size_t c = 0; c < view.columns.size() && !Stopped(); ++c) {
      Number((*view.columns[c])(row), (*items)[c + 1], name + ", item " + std::to_string(c + 2));
    }
    if (!Stopped()) view.comments(row) = (*items)[kRowItems - 1];
  }

  // The file ends after `place`, before the items listed in `rest`, which keep their values:
  // loaded, and said.
  void EndsAfter(const std::string& place, const std::vector<std::string>& rest) {
    if (Stopped() || report.endsEarly) return;
    std::string list;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      list += (k == 0 ? "" : (k + 1 == rest.size() ? " and " : ", ")) + rest[k];
    }
    report.endsEarly =
        "the file ends after " + place + ": " + list + (rest.size() == 1 ? " keeps" : " keep") + " the values in force.";
  }

  // Rows 1 to 200: rows 1 to 22 must be there; the file may end after any later whole row, and
  // the rows, texts and tone tables after it keep their values.
  void Rows() {
    for (int row = 1; row <= kProfileRows && !Stopped() && !report.endsEarly; ++row) {
      if (row > 1 && !HasData()) {
        if (row <= kProfileUnitsRow) {
          Refuse("the file ends after row " + std::to_string(row - 1) + ", before row " +
                 std::to_string(kProfileUnitsRow) + ", which says the units its rows are written in.");
          return;
        }
        std::vector<std::string> rest{row == kProfileRows ? "row 200"
                                                          : "rows " + std::to_string(row) + " to 200",
                                      "the texts"};
        if (view.RorTable != nullptr || view.SorTable != nullptr) rest.emplace_back("the tone tables");
        EndsAfter("row " + std::to_string(row - 1), rest);
        return;
      }
      Row(row);
      if (!Stopped()) report.rowsRead = row;
    }
  }

  // The texts after the rows, a line each, each only while the file has data left.
  void Texts(std::initializer_list<std::string*> texts, int firstLine) {
    static constexpr const char* kNames[] = {"the test title", "the accelerometer model",
                                             "the accelerometer serial number", "sub-title 1", "sub-title 2"};
    int k = 0;
    for (std::string* text : texts) {
      if (Stopped() || report.endsEarly || !HasData()) return;
      const auto items = Line(1, "line " + std::to_string(firstLine + k) + " (" + kNames[k] + ")");
      if (items) *text = items->front();
      ++k;
    }
  }

  // A tone table, when the file has data left where it starts. The file may end after any of
  // its values; the rest of it and the tables after it keep theirs. `first` is the line before
  // the table's first value as the programs write the file; `later` names the table after it.
  void ToneTable(ToneCells& table, int& valuesRead, const char* name, int first, const char* later) {
    if (Stopped() || report.endsEarly || !HasData()) return;
    std::string previous;
    for (int tone = 1; tone <= kProfileTones && !Stopped(); ++tone) {
      for (int field = 0; field < kProfileToneFields && !Stopped(); ++field) {
        const int line = first + (tone - 1) * kProfileToneFields + field + 1;
        const std::string where = "line " + std::to_string(line) + " (" + name + " tone " + std::to_string(tone) +
                                  ", field " + std::to_string(field) + ")";
        if (!previous.empty() && !HasData()) {
          std::vector<std::string> rest{std::string("the rest of the ") + name + " table"};
          if (later != nullptr) rest.push_back(std::string("the ") + later + " table");
          EndsAfter(previous, rest);
          return;
        }
        if (const auto items = Line(1, where)) Number(table(ToneCell(field, tone)), items->front(), where);
        if (!Stopped()) ++valuesRead;
        previous = where;
      }
    }
  }

  // An item of the older layout as read: where it lies, what the layout calls it, and whether a
  // text is due there (a comment, the title, model or serial).
  struct Placed {
    SeqReader::LineItem item;
    std::string where;
    bool textDue = false;
  };
  // The last two items read, the last one second.
  std::optional<Placed> before, last;
  // The row whose line ended in a comma where its comment was due (its comment taken empty).
  int commaEndedRow = 0;

  // One item of the older layout, wherever it lies (a line end and a comma separate alike);
  // `where` names it. A text whose closing quote is not on its line refuses the file.
  std::optional<SeqReader::LineItem> Item(const std::string& where, bool textDue = false) {
    if (Stopped()) return std::nullopt;
    if (!HasData()) {
      Refuse("the file ends before " + where + ".");
      return std::nullopt;
    }
    SeqReader::LineItem item;
    step([&] { item = in.ReadItemWithinLine(); });
    if (item.openQuote) {
      Refuse("line " + std::to_string(item.line) + " (" + where + ") holds a text whose closing quote never comes.");
      return std::nullopt;
    }
    before = std::move(last);
    last = Placed{item, where, textDue};
    return item;
  }

  std::string QuotedLine(const SeqReader::LineItem& item) const {
    return "(\"" + ItemAsQuoted(in.LineText({item.begin})) + "\")";
  }

  // A text written without quotes that the last item read follows on its line, after a comma,
  // and written without quotes too: the comma may be the text's own, so the two may be one text
  // (read as two, every text after it would stand one place on). A text without quotes that ends
  // its line, or that a quoted item follows, reads whole: an item in quotes ends at its quote and
  // begins after the comma before it, so it is never part of another.
  void RefuseUnquotedTextOnASharedLine() {
    if (!before || last->item.quoted || before->item.line != last->item.line) return;
    if (before->textDue && !before->item.quoted) {
      Refuse("line " + std::to_string(before->item.line) + " (" + before->where + ") holds a text with a comma " +
             "written without quotes " + QuotedLine(before->item) + ": read as two texts, every text after it " +
             "would stand one place on.");
    }
  }

  // The row before `row` ended its line in a comma where its comment was due, and a text
  // follows: its comment wrapped onto the next line, which read on would stand one place on.
  void RefuseWrappedComment(int row, const SeqReader::LineItem& text) {
    Refuse("row " + std::to_string(row) + " ends its line in a comma where its comment is due, and line " +
           std::to_string(text.line) + " begins with a text " + QuotedLine(text) + ": a comment on the line " +
           "after its row is not read as its row's; read on, every item after it would stand one place on.");
  }

  // A row of the older layout: its seven items in one read, wherever they lie. A text where the
  // setting is due (a comment one place on) refuses the file, as one where a number is due.
  void LegacyRow(int row) {
    const std::string name = "row " + std::to_string(row);
    const auto setting = Item(name);
    if (!setting) return;
    const bool wordy = (setting->quoted || !setting->text.empty()) && HoldsNoNumber(setting->text);
    if (wordy) RefuseUnquotedTextOnASharedLine();
    if (wordy && commaEndedRow == row - 1 && row > 1) RefuseWrappedComment(row - 1, *setting);
    if (setting->quoted && wordy) Refuse(NoNumberReason({name + ", item 1", setting->text}));
    if (Stopped()) return;
    Setting(row, setting->text);
    bool commaEndsLine = false;
    for (std::size_t c = 0; c < view.columns.size() && !Stopped(); ++c) {
      const std::string where = name + ", item " + std::to_string(c + 2);
      const auto item = Item(where);
      if (!item) return;
      Number((*view.columns[c])(row), item->text, where);
      commaEndsLine = item->commaEndsLine;
    }
    if (Stopped()) return;
    // The row's line ends in a comma where its comment is due: an empty comment written as
    // nothing, as a row a line holds it. Read on, the next row's setting would stand there.
    if (commaEndsLine) {
      view.comments(row).clear();
      commaEndedRow = row;
      report.rowsRead = row;
      return;
    }
    const auto comment = Item(name + ", item 7", true);
    if (!comment) return;
    // The older program quoted every comment: a number here is the row's last number, one place
    // on behind an item too many (a decimal comma, "0,5", makes two numbers of one).
    if (!comment->quoted && IsNumericText(comment->text)) {
      Refuse(name + " holds a number where its comment is due (\"" + ItemAsQuoted(comment->text) +
             "\"): an item too many, as a decimal comma makes.");
      return;
    }
    view.comments(row) = comment->text;
    report.rowsRead = row;
  }

  // The title, model and serial of the older layout, each while the file has data left; the
  // program that wrote these files wrote all three, so a file that ends before one is said. A
  // number where the title is due is a row beyond the 64th: a profile of the present layout. The
  // texts are taken as the layout reads them, item by item, wherever they lie on their lines, but
  // where the reading is not sure: a text written without quotes that another item without
  // quotes follows on its line refuses the file, naming its line, whatever follows (a text with
  // a comma so written reads as two, and every text after it one place on), and so does an item
  // after the serial.
  void LegacyTexts() {
    static constexpr const char* kNames[] = {"the test title", "the accelerometer model",
                                             "the accelerometer serial number"};
    std::string* texts[] = {&view.TestTitle, &view.AccelModel, &view.AccelSerial};
    std::vector<std::string> read;
    std::optional<SeqReader::LineItem> first;
    for (int k = 0; k < 3 && !Stopped() && HasData(); ++k) {
      const auto item = Item(kNames[k], true);
      if (!item) return;
      RefuseUnquotedTextOnASharedLine();
      if (k == 0 && !Stopped() && !item->quoted && IsNumericText(item->text)) {
        Refuse("line " + std::to_string(item->line) + " (" + kNames[k] + ") holds a number where a text is due (\"" +
               ItemAsQuoted(item->text) + "\").");
      }
      if (k == 0) first = item;
      read.push_back(item->text);
    }
    if (Stopped()) return;
    if (read.size() < 3) {
      EndsAfter(read.empty() ? "row 64" : kNames[read.size() - 1],
                std::vector<std::string>(kNames + read.size(), kNames + 3));
    } else if (HasData()) {
      const auto after = Item("the item after the accelerometer serial number");
      if (!after) return;
      RefuseUnquotedTextOnASharedLine();
      if (commaEndedRow == kLegacyProfileRows) RefuseWrappedComment(kLegacyProfileRows, *first);
      Refuse("line " + std::to_string(after->line) + " holds an item after the accelerometer serial number " +
             QuotedLine(*after) + ": the texts after row 64 hold more items than the title, model and serial.");
      return;
    }
    for (std::size_t k = 0; k < read.size(); ++k) *texts[k] = read[k];
  }
};

void RequireWritable(float value) {
  if (!std::isfinite(value)) Raise(kErrOverflow);
}

void WriteToneTable(SeqWriter& out, const ToneCells& table, Step& step) {
  for (int tone = 1; tone <= kProfileTones; ++tone) {
    for (int field = 0; field < kProfileToneFields; ++field) {
      step([&] { out.WriteLine(table(ToneCell(field, tone))); });
    }
  }
}

}  // namespace

ProfileReadReport ReadProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step) {
  RecordRead read(in, view, step);
  read.Rows();
  read.Texts({&view.TestTitle, &view.AccelModel, &view.AccelSerial, &view.SubTitle1, &view.SubTitle2},
             kProfileRows + 1);
  if (view.RorTable != nullptr) {
    read.ToneTable(*view.RorTable, read.report.toneValuesRead[0], "random-on-random", kLinesBeforeTones,
                   view.SorTable != nullptr ? "sine-on-random" : nullptr);
  }
  const int sorFirst = kLinesBeforeTones + (view.RorTable != nullptr ? kProfileTones * kProfileToneFields : 0);
  if (view.SorTable != nullptr) {
    read.ToneTable(*view.SorTable, read.report.toneValuesRead[1], "sine-on-random", sorFirst, nullptr);
  }
  return read.report;
}

ProfileReadReport ReadLegacyProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step) {
  RecordRead read(in, view, step);
  for (int row = 1; row <= kLegacyProfileRows && !read.Stopped(); ++row) read.LegacyRow(row);
  read.LegacyTexts();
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

void NoteSettingTaken(std::vector<SettingNotAsWritten>& taken, int row, float asRead, float value,
                      std::string how) {
  const auto entry = std::find_if(taken.begin(), taken.end(), [row](const auto& r) { return r.row == row; });
  if (entry != taken.end()) {
    entry->taken = value;
    entry->how = std::move(how);
  } else {
    taken.push_back({row, GeneralText(asRead), value, std::move(how)});
  }
}

}  // namespace qor8
