#include "WindowDriving.h"
#include "WindowFixture.h"

#include "config/FileSystem.h"
#include "config/GUIControl.h"
#include "ui/HideablePages.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using Strings = std::vector<std::string>;

const QString kUnitFile = QStringLiteral("sentova/surveillanceunits/Room1.ini");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// Room1.ini of the devices fixture holds one device per case: Temp1 (two
// alarm modes, Windows-1252 text), Door1 (none), Five (five), BadModes and
// EmptyModes (AlarmModes not an integer), Huge (AlarmModes 2147483647, one
// limits section), Negative (-1) and Bare (a name only). Hall.cfg holds Lamp;
// its unit node is Hall, which the page reads as Hall.ini.
class DeviceSettingsPageTest : public WindowFixture {
protected:
    QString dataName() const override { return QStringLiteral("devices"); }

    void SetUp() override {
        WindowFixture::SetUp();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        original = bytesOf(kUnitFile);
    }

    void load(const QString& device, const QString& unit = QStringLiteral("Room1")) {
        clickDevice(*form, unit, device);
    }
    void save() { QTest::mouseClick(form->ButtonSaveDeviceSettings, Qt::LeftButton); }
    StringGrid* grid() const { return form->StringGridDeviceAlarmLimits; }
    QString type() const { return form->LabelDeviceType->text(); }
    QString interval() const { return form->EditDeviceCaptureInterval->text(); }

    // Data rows 1 to 3 of the grid, as shown.
    QList<QStringList> shownRows() const {
        QList<QStringList> rows;
        for (int r = 1; r < grid()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid()->colCount(); ++c)
                row << grid()->cell(c, r);
            rows << row;
        }
        return rows;
    }

    // What the unit file stores for a device now: its rows and AlarmModes.
    Strings storedRows(const std::string& device) const {
        return TGUIControl().ReadAlarmLimits("Room1.ini", device);
    }
    std::string storedRecordValue(const std::string& device, size_t i) const {
        return TGUIControl().ReadDeviceRecord("Room1.ini", device).at(i);
    }

    QByteArray original;
};

const QStringList kEmptyRow{"", "", "", "", ""};

TEST_F(DeviceSettingsPageTest, BeforeTheFirstLoadTitlesAndInitialCaptions) {
    EXPECT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ((QStringList{grid()->cell(0, 0), grid()->cell(1, 0), grid()->cell(2, 0),
                           grid()->cell(3, 0), grid()->cell(4, 0)}),
              (QStringList{"Priority", "Start Time", "End Time", "Min. Limit", "Max. Limit"}));
    EXPECT_EQ(shownRows(), (QList<QStringList>{kEmptyRow, kEmptyRow, kEmptyRow}));
    EXPECT_EQ(form->LabelDeviceSettingsUnitName->text(), QStringLiteral("Unit Name"));
    EXPECT_EQ(form->LabelDeviceSettingsDeviceName->text(), QStringLiteral("Device Name"));
    EXPECT_EQ(type(), QStringLiteral("DeviceType"));
    EXPECT_EQ(interval(), QString());
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
}

// Loaded one after another, so each load must also empty what the device
// before it left in rows it doesn't fill.
TEST_F(DeviceSettingsPageTest, LoadShowsTypeIntervalAndTheFirstThreeRows) {
    const QStringList defaults{"0", "0:00", "0:00", "0", "0"};
    const struct {
        const char* device;
        const char* type;
        const char* interval;
        QList<QStringList> rows;
    } cases[] = {
        {"Five",
         "Smoke",
         "10",
         {{"1", "0:00", "1:00", "0", "5"},
          {"2", "1:00", "2:00", "10", "15"},
          {"3", "2:00", "3:00", "20", "25"}}},
        {"Temp1",
         "Lämpötila",
         "60",
         {{"1", "7:00", "18:00", "18", "25 °C"}, {"2", "18:00", "7:00", "12", "30 °C"}, kEmptyRow}},
        // Counted modes without a section show the defaults; only three are read.
        {"Huge", "Camera", "1", {{"9", "0:00", "23:59", "0", "1"}, defaults, defaults}},
        {"Door1", "Contact", "5", {kEmptyRow, kEmptyRow, kEmptyRow}},
        {"Five",
         "Smoke",
         "10",
         {{"1", "0:00", "1:00", "0", "5"},
          {"2", "1:00", "2:00", "10", "15"},
          {"3", "2:00", "3:00", "20", "25"}}},
        {"Negative", "Moisture", "20", {kEmptyRow, kEmptyRow, kEmptyRow}},
        {"Bare", "", "0", {kEmptyRow, kEmptyRow, kEmptyRow}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        load(QString::fromLatin1(c.device));
        EXPECT_EQ(form->LabelDeviceSettingsDeviceName->text(), QString::fromLatin1(c.device));
        EXPECT_EQ(form->LabelDeviceSettingsUnitName->text(), QStringLiteral("Room1"));
        EXPECT_EQ(type(), QString::fromUtf8(c.type));
        EXPECT_EQ(interval(), QString::fromLatin1(c.interval));
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_EQ(grid()->cell(0, 0), QStringLiteral("Priority"));
    }
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
    EXPECT_EQ(bytesOf(kUnitFile), original);
}

// Typed text lands in the file byte for byte, Windows-1252 included, and a
// save without changes rewrites the same bytes. The last cell is still open
// for editing when the button is clicked; "Cancel" before it does nothing.
TEST_F(DeviceSettingsPageTest, SaveStoresWhatThePageShowsDownToTheBytes) {
    load("Temp1");
    save();
    EXPECT_EQ(bytesOf(kUnitFile), original);

    typeInto(form->EditDeviceCaptureInterval, QStringLiteral("abc"));
    typeIntoCell(grid(), 3, 1, QString::fromUtf8("€5"));
    typeIntoCell(grid(), 4, 2, QString::fromUtf8("35 °C"));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(bytesOf(kUnitFile), original);
    EXPECT_EQ(grid()->cell(4, 2), QString::fromUtf8("35 °C"));
    save();

    QByteArray expected = replaced(original, "CaptionInterval=60\r\nAlarmModes=2",
                                   "CaptionInterval=abc\r\nAlarmModes=2");
    expected = replaced(expected, "Minlimit=18\r\n",
                        "Minlimit=\x80"
                        "5\r\n");
    expected = replaced(expected,
                        "Maxlimit=30 \xB0"
                        "C\r\n",
                        "Maxlimit=35 \xB0"
                        "C\r\n");
    EXPECT_EQ(bytesOf(kUnitFile), expected);
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);

    // The page goes on showing what it showed; a second save changes nothing.
    EXPECT_EQ(interval(), QStringLiteral("abc"));
    save();
    EXPECT_EQ(bytesOf(kUnitFile), expected);
}

// Five starts with five stored modes; the page shows three.
TEST_F(DeviceSettingsPageTest, SavedRowsEndAtTheFirstEmptyPriority) {
    const Strings row0{"1", "0:00", "1:00", "0", "5"};
    const Strings row1{"2", "1:00", "2:00", "10", "15"};
    const Strings row2{"3", "2:00", "3:00", "20", "25"};
    const Strings row3{"4", "3:00", "4:00", "30", "35"};
    const Strings row4{"5", "4:00", "5:00", "40", "45"};
    const auto join = [](std::initializer_list<Strings> rows) {
        Strings all;
        for (const Strings& r : rows)
            all.insert(all.end(), r.begin(), r.end());
        return all;
    };
    const struct {
        const char* name;
        int emptiedRow;        // whose "Priority" is emptied, or 0
        const char* priority2; // typed into row 2's "Priority" instead, or nullptr
        Strings stored;
    } cases[] = {
        {"row 1 empty", 1, nullptr, {}},
        {"row 2 empty", 2, nullptr, row0},
        {"row 3 empty", 3, nullptr, join({row0, row1})},
        // Saved and counted, though the profile write drops leading blanks.
        {"blank counts as filled", 0, " ",
         join({row0, {"", "1:00", "2:00", "10", "15"}, row2, row3, row4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(kUnitFile, original);
        load(QStringLiteral("Five"));
        if (c.emptiedRow)
            typeIntoCell(grid(), 0, c.emptiedRow, QString());
        if (c.priority2)
            typeIntoCell(grid(), 0, 2, QString::fromLatin1(c.priority2));
        typeInto(form->EditDeviceCaptureInterval, QStringLiteral("12"));
        save();
        EXPECT_EQ(storedRows("Five"), c.stored);
        EXPECT_EQ(storedRecordValue("Five", 4), "12");
    }
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
}

// With all three rows filled, the modes beyond the third stay stored after
// them, read from the file as it is at the save.
TEST_F(DeviceSettingsPageTest, SaveKeepsTheModesThePageCannotShow) {
    load("Five");
    typeIntoCell(grid(), 4, 2, QStringLiteral("99"));
    put(kUnitFile,
        replaced(bytesOf(kUnitFile), "[FiveLimits4]\r\npriority=5", "[FiveLimits4]\r\npriority=7"));
    save();
    EXPECT_EQ(storedRows("Five"),
              (Strings{"1",  "0:00", "1:00", "0",    "5",    "2",  "1:00", "2:00", "10",
                       "99", "3",    "2:00", "3:00", "20",   "25", "4",    "3:00", "4:00",
                       "30", "35",   "7",    "4:00", "5:00", "40", "45"}));
    EXPECT_EQ(storedRecordValue("Five", 5), "5");

    // After a load that stopped at an AlarmModes that isn't a number, the
    // three rows typed in are what is saved.
    load("BadModes");
    for (int r = 1; r <= 3; ++r)
        typeIntoCell(grid(), 0, r, QString::number(r));
    save();
    EXPECT_EQ(storedRecordValue("BadModes", 5), "3");
    EXPECT_EQ(lines(failures), "'abc' is not a valid integer value.");
}

// Each load that fails keeps the clicked device's names and shows none of
// the values of the device loaded before it (Temp1).
TEST_F(DeviceSettingsPageTest, FailedLoadsShowNoOtherDevicesValues) {
    const struct {
        const char* unit;
        const char* device;
        const char* message;
        const char* type;
        const char* interval;
    } cases[] = {
        {"Hall", "Lamp", "List index out of bounds (2)", "", ""},
        {"Room1", "BadModes", "'abc' is not a valid integer value.", "Motion", "15"},
        {"Room1", "EmptyModes", "'' is not a valid integer value.", "Motion", "16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        load("Temp1");
        failures.clear();
        load(QString::fromLatin1(c.device), QString::fromLatin1(c.unit));
        EXPECT_EQ(lines(failures), c.message);
        EXPECT_EQ(form->LabelDeviceSettingsUnitName->text(), QString::fromLatin1(c.unit));
        EXPECT_EQ(form->LabelDeviceSettingsDeviceName->text(), QString::fromLatin1(c.device));
        EXPECT_EQ(type(), QString::fromLatin1(c.type));
        EXPECT_EQ(interval(), QString::fromLatin1(c.interval));
        EXPECT_EQ(shownRows(), (QList<QStringList>{kEmptyRow, kEmptyRow, kEmptyRow}));
        EXPECT_EQ(tabTitles(form->PageControl1),
                  (QStringList{"Real-Time values", "Device Settings", "Search From Log"}));
    }
    EXPECT_EQ(bytesOf(kUnitFile), original);
}

// Saves that store nothing, each with a message that says why: no device
// loaded yet, a unit file that isn't there (a unit listed under another file
// name, a unit file deleted by another program), a device the unit file no
// longer carries, a file that can't be written, a typed character the files
// can't hold.
TEST_F(DeviceSettingsPageTest, RefusedSavesStoreNothing) {
    const QByteArray hall = bytesOf(QStringLiteral("sentova/surveillanceunits/Hall.cfg"));

    save(); // before the first load
    load("Lamp", "Hall");
    save();
    EXPECT_EQ(bytesOf(QStringLiteral("sentova/surveillanceunits/Hall.ini")), "<missing>");
    EXPECT_EQ(bytesOf(QStringLiteral("sentova/surveillanceunits/Hall.cfg")), hall);

    load("Door1");
    ASSERT_TRUE(QFile::remove(kUnitFile));
    save(); // the unit file was deleted
    EXPECT_FALSE(QFile::exists(kUnitFile));

    put(kUnitFile, replaced(original, "DeviceName=Door1", "DeviceName=Gate1"));
    const QByteArray withoutDoor = bytesOf(kUnitFile);
    save(); // the device left the file

    EXPECT_EQ(bytesOf(kUnitFile), withoutDoor);

    put(kUnitFile, original);
    QFile::setPermissions(kUnitFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    save();
    QFile::setPermissions(kUnitFile, QFile::ReadOwner | QFile::WriteOwner);

    load("Temp1");
    typeIntoCell(grid(), 1, 2, QString::fromUtf8("日"));
    save();
    typeIntoCell(grid(), 1, 2, QStringLiteral("18:00"));
    typeInto(form->EditDeviceCaptureInterval, QString::fromUtf8("6Ω"));
    save();
    EXPECT_EQ(bytesOf(kUnitFile), original);

    const QString refused = QStringLiteral(
        "The character %1 cannot be stored in the configuration files, which hold Western "
        "European (Windows-1252) text only; nothing was saved.");
    QString missingUnitFile = QStringLiteral("The unit file ./sentova/surveillanceunits/%1 does "
                                             "not exist; nothing was saved.");
    missingUnitFile.replace(u'/', QLatin1Char(filesystem::separator));
    EXPECT_EQ(lines(failures),
              lines({
                  "No device is loaded; nothing was saved.",
                  "List index out of bounds (2)",
                  missingUnitFile.arg("Hall.ini"),
                  missingUnitFile.arg("Room1.ini"),
                  "The device 'Door1' is not one of the devices of unit 'Room1'; nothing was "
                  "saved.",
                  unableToWriteMessage("surveillanceunits/Room1.ini"),
                  refused.arg("U+65E5"),
                  refused.arg("U+03A9"),
              }));
}

} // namespace
