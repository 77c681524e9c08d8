// The "Alarm Unit Configuration" page: the priorities (shown once, at start,
// never saved) and the alarm targets (saved with "Save", read again with
// "Cancel"). Data row r of a grid stands for entry r of its file; the page
// keeps no copy of either file.
#include "ui/SentovaMain.h"

#include "config/GUIControl.h"
#include "ui/StringGrid.h"

#include <QStringList>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The two files, named below the data root for counting their entries.
const char* const kPriorityFile = "\\config\\priority.ini";
const char* const kAlarmTargetFile = "\\config\\AlarmTarget.ini";

const QStringList kPriorityTitles{"Priority",     "Email",           "GSM",
                                  "Local device", "Repeat Interval", "Target"};
const QStringList kAlarmTargetTitles{"Target Number", "Name", "Email Address", "GSM Number"};

// Positions of the two message flags in a priority record as read.
constexpr int kUseSmsValue = 1;
constexpr int kUseEmailValue = 2;

void writeTitles(StringGrid* grid, const QStringList& titles) {
    for (int c = 0; c < titles.size(); ++c)
        grid->setCell(c, 0, titles[c]);
}

// Entries the grid can show: a file may count up to 2147483647 entries, and
// every one read beyond the grid's data rows would be dropped from view
// anyway, so the loop stops at the last data row.
int entriesShown(int32_t count, const StringGrid* grid) {
    return std::clamp(count, 0, grid->rowCount() - 1);
}

} // namespace

// Row i + 1 shows Priority<i>. The record carries UseSMS before UseEmail;
// each flag goes under the header that names its channel.
void TForm1::ShowPriorities() {
    const int shown = entriesShown(Control->ReadEntryCount(kPriorityFile), StringGridPriorities);
    writeTitles(StringGridPriorities, kPriorityTitles);
    for (int i = 0; i < shown; ++i) {
        std::vector<std::string> priority = Control->ReadPriority(i);
        std::swap(priority.at(kUseSmsValue), priority.at(kUseEmailValue));
        PutValuesToStringGridTarget(StringGridPriorities, priority, i);
    }
}

// Row i + 1 shows Target<i + 1>. Rows the file's count doesn't cover keep
// what they show, the operator's unsaved edits included.
void TForm1::ShowAlarmTargets() {
    writeTitles(StringGridAlarmTarget, kAlarmTargetTitles);
    const int shown =
        entriesShown(Control->ReadEntryCount(kAlarmTargetFile), StringGridAlarmTarget);
    for (int i = 0; i < shown; ++i)
        PutValuesToStringGridTarget(StringGridAlarmTarget, Control->ReadAlarmTarget(i), i);
}

// Writes every row with a target number as Target<row>; a row without one is
// left as the file has it. All rows are taken out of the grid and checked
// before the first write, so a character the files can't hold or a line
// break stops the save with nothing written.
//
// NumberOf becomes the larger of the file's count and the highest row
// written: a save neither hides entries the file counts beyond the grid
// (the alarm unit would stop alerting them) nor counts rows that were never
// filled. A save with no target number at all writes nothing.
void TForm1::ButtonAlarmUnitConfSaveClick(QObject*) {
    std::vector<std::vector<std::string>> rows;
    int highestFilled = 0;
    for (int r = 1; r < StringGridAlarmTarget->rowCount(); ++r) {
        rows.push_back(GetValuesFromStringGrid(StringGridAlarmTarget, r));
        if (!rows.back().at(0).empty())
            highestFilled = r;
    }
    if (highestFilled == 0)
        return;

    const int32_t count = std::max(Control->ReadEntryCount(kAlarmTargetFile), highestFilled);
    const std::string countText = std::to_string(count);
    for (size_t i = 0; i < rows.size(); ++i)
        Control->CheckAlarmTarget(rows[i], countText, static_cast<int32_t>(i + 1));
    for (size_t i = 0; i < rows.size(); ++i)
        Control->WriteAlarmTarget(rows[i], countText, static_cast<int32_t>(i + 1));
}

void TForm1::ButtonAlarmUntiConfCancelClick(QObject*) {
    ShowAlarmTargets();
}
