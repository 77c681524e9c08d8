#include "ui/SentovaMain.h"

#include "config/ConfigErrors.h"
#include "config/GUIControl.h"
#include "ui/StringGrid.h"
#include "ui/TextCodec.h"

#include <QLabel>
#include <QLineEdit>
#include <QModelIndex>

#include <algorithm>
#include <stdexcept>

using textcodec::fromFileText;
using textcodec::toFileText;

namespace {

constexpr int kValuesPerRow = 5;

// Record positions of ReadDeviceRecord that the page shows.
constexpr size_t kTypeValue = 2;
constexpr size_t kIntervalValue = 4;

void showText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

// Value i of a device record; a record without it (the device was not found)
// fails as a list read past its end does.
const std::string& recordValue(const std::vector<std::string>& record, size_t i) {
    if (i >= record.size())
        throw ListIndexError(static_cast<int32_t>(i));
    return record[i];
}

} // namespace

void TForm1::DeviceAlarmLimits() {
    static const char* const titles[] = {"Priority", "Start Time", "End Time", "Min. Limit",
                                         "Max. Limit"};
    for (int c = 0; c < kValuesPerRow; ++c)
        StringGridDeviceAlarmLimits->setCell(c, 0, QString::fromLatin1(titles[c]));
}

// Shows the device that node names (its text and its parent's): the names
// first, then type, interval and the first alarm-limit rows the grid can hold.
// Type, interval and grid are emptied before anything is read, so a load that
// fails leaves no other device's values under these names for a save to copy.
// Throws ListIndexError (2) when the unit file no longer holds the device and
// IntegerConversionError when its AlarmModes is not an integer.
void TForm1::ChangeDeviceDatasToDeviceSettings(const QModelIndex& node) {
    const QString device = node.data().toString();
    const QString unit = node.parent().data().toString();
    // Names and type are shown as stored, never read as markup.
    for (QLabel* label :
         {LabelDeviceSettingsDeviceName, LabelDeviceSettingsUnitName, LabelDeviceType})
        label->setTextFormat(Qt::PlainText);
    showText(LabelDeviceSettingsDeviceName, device);
    showText(LabelDeviceSettingsUnitName, unit);
    deviceNamed_ = true;
    showText(LabelDeviceType, QString());
    EditDeviceCaptureInterval->clear();
    ClearStringGrid(StringGridDeviceAlarmLimits);

    const std::string unitFileName = toFileText(unit) + ".ini";
    const std::string deviceName = toFileText(device);
    const std::vector<std::string> record = Control->ReadDeviceRecord(unitFileName, deviceName);
    showText(LabelDeviceType, fromFileText(recordValue(record, kTypeValue)));
    EditDeviceCaptureInterval->setText(fromFileText(recordValue(record, kIntervalValue)));

    // Only the rows the grid shows are read, however many AlarmModes counts.
    const int shownRows = StringGridDeviceAlarmLimits->rowCount() - 1;
    PutAlarmLimitToStringGrid(Control->ReadAlarmLimitsUpTo(unitFileName, deviceName, shownRows));
}

// Row g of alarmLimits (values 5g..5g+4) goes to grid row g + 1; rows the
// grid can't hold and values after the last whole row are not shown.
void TForm1::PutAlarmLimitToStringGrid(const std::vector<std::string>& alarmLimits) {
    StringGrid* grid = StringGridDeviceAlarmLimits;
    ClearStringGrid(grid);
    const size_t rows =
        std::min(alarmLimits.size() / kValuesPerRow, static_cast<size_t>(grid->rowCount() - 1));
    for (size_t g = 0; g < rows; ++g) {
        const auto first = alarmLimits.begin() + static_cast<std::ptrdiff_t>(g * kValuesPerRow);
        PutValuesToStringGridTarget(grid, std::vector<std::string>(first, first + kValuesPerRow),
                                    static_cast<int>(g));
    }
}

// Stores the interval and the grid's rows down to the first row whose
// "Priority" is empty into the device the two name labels name. When every
// data row is saved, the device's stored rows beyond them are read from the
// file in the save's own locked change and saved after them, so alarm modes
// the page can't show are kept, also those another desk saved a moment ago;
// a row with an empty "Priority" ends the saved rows and drops everything
// after it. All text is converted before anything is written: a character
// the files cannot hold writes nothing. Before the first load the labels
// name no device, and the save stops at once. A device the unit file doesn't
// carry (after a failed load, or removed by another program) or a unit file
// that is gone fails in WriteAlarmLimits, which then writes nothing either.
void TForm1::ButtonSaveDeviceSettingsClick(QObject*) {
    if (!deviceNamed_)
        throw std::runtime_error("No device is loaded; nothing was saved");
    StringGrid* grid = StringGridDeviceAlarmLimits;
    const std::string unitName = toFileText(LabelDeviceSettingsUnitName->text());
    const std::string deviceName = toFileText(LabelDeviceSettingsDeviceName->text());

    std::vector<std::string> values;
    const int dataRows = grid->rowCount() - 1;
    int savedRows = 0;
    for (int row = 1; row <= dataRows; ++row) {
        if (grid->cell(0, row).isEmpty())
            break;
        const std::vector<std::string> rowValues = GetValuesFromStringGrid(grid, row);
        values.insert(values.end(), rowValues.begin(), rowValues.end());
        ++savedRows;
    }
    values.push_back(toFileText(EditDeviceCaptureInterval->text()));
    Control->WriteAlarmLimits(unitName, deviceName, values, savedRows == dataRows);
}
