// The window on bad files and bad input: it starts, shows what it can (the
// defaults where a file gives nothing), reports every refused save with a
// message, and a refused save leaves every file as it was.
//
// Each case starts from the "small" installation and spoils it before the
// window starts: names a file system can hold but Windows can't (a backslash
// in a file name) and directories where files belong are made here, so that
// every checkout of the repository holds only plain files.
#include "WindowDriving.h"
#include "WindowFixture.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif

#include "ui/HideablePages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>


#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace {

const QString kUnits = QStringLiteral("sentova/surveillanceunits/");
const QString kPriorities = QStringLiteral("sentova/config/priority.ini");
const QString kTargets = QStringLiteral("sentova/config/alarmtarget.ini");
const QString kRoom1 = kUnits + QStringLiteral("Room1.ini");

// Bytes of every kind, line breaks, brackets and NUL included.
QByteArray garbage() {
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 7919 + 13) % 256));
    return bytes;
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Replaces the first "from" in the file at path by "to".
void replaceIn(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0) << from.toStdString();
    put(path, bytes.replace(at, from.size(), to));
}

void makeDirectory(const QString& path) {
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside"))) << path.toStdString();
}

// Every file below the data root with its bytes; directories as "<dir>".
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    QDirIterator it(QStringLiteral("sentova"),
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path.toStdString()] = it.fileInfo().isDir() || !file.open(QIODevice::ReadOnly)
                                        ? "<dir>"
                                        : file.readAll().toStdString();
    }
    return files;
}

// The tree as lines: each unit, then its devices indented.
QStringList treeLines(const QTreeView* tree) {
    QStringList lines;
    const QAbstractItemModel* nodes = tree->model();
    for (int i = 0; i < nodes->rowCount(); ++i) {
        const QModelIndex unit = nodes->index(i, 0);
        lines.append(unit.data().toString());
        for (const QString& device : childTexts(tree, unit))
            lines.append(QStringLiteral("  ") + device);
    }
    return lines;
}

QStringList rowOf(const StringGrid* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->colCount(); ++c)
        cells.append(grid->cell(c, row));
    return cells;
}

class BadInputTest : public WindowFixture {
public:
    // The window on the "small" installation as spoil() leaves it.
    void startOn(const std::function<void()>& spoil) {
        spoil();
        form = std::make_unique<TForm1>(about.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void showAlarmUnitPage() {
        form->PageControl1->showTab(form->TabSheet5);
        form->PageControl1->setCurrentWidget(form->TabSheet5);
    }

    void clickAlarmUnitSave() { QTest::mouseClick(form->ButtonAlarmUnitConfSave, Qt::LeftButton); }
    void clickDeviceSave() { QTest::mouseClick(form->ButtonSaveDeviceSettings, Qt::LeftButton); }

    // Opens cell (col, row) and pastes text over what it holds, as Ctrl+V
    // does with text copied from elsewhere; the editor stays open.
    static void pasteIntoCell(StringGrid* grid, int col, int row, const QString& text) {
        typeIntoCell(grid, col, row, QString());
        QLineEdit* editor = nullptr;
        for (QLineEdit* candidate : grid->findChildren<QLineEdit*>()) {
            if (candidate->isVisible())
                editor = candidate;
        }
        ASSERT_NE(editor, nullptr);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }

    static void pasteInto(QLineEdit* edit, const QString& text) {
        typeInto(edit, QString());
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
};

// --- Start-up on bad files ----------------------------------------------------

struct StartCase {
    const char* name;
    std::function<void()> spoil;
    QStringList tree;
    QStringList priority1; // data row 1 of the priorities
    QStringList target1;   // data row 1 of the alarm targets
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

const QStringList kNoPriority(6, QString());
const QStringList kNoTarget(4, QString());
const QStringList kSmallTree{"Room1", "  Temp1", "  Door1", "Alarm Unit"};
const QStringList kSmallPriority{"1", "false", "true", "true", "10", "1"};
const QStringList kSmallTarget{"1", "Duty officer", "duty@example.org", "+358401234567"};

class BadStartTest : public BadInputTest, public ::testing::WithParamInterface<StartCase> {};

// Whatever the files hold, the window starts without a message and shows
// the defaults where a file gives nothing.
TEST_P(BadStartTest, StartsAndShowsWhatTheFilesGive) {
    startOn(GetParam().spoil);
    EXPECT_EQ(lines(failures), "");
    EXPECT_EQ(lines(treeLines(form->TreeView1)), lines(GetParam().tree));
    EXPECT_EQ(lines(rowOf(form->StringGridPriorities, 1)), lines(GetParam().priority1));
    EXPECT_EQ(lines(rowOf(form->StringGridAlarmTarget, 1)), lines(GetParam().target1));
}

const StartCase kStartCases[] = {StartCase{"BinaryGarbage",
                                [] {
                                    put(kPriorities, garbage());
                                    put(kTargets, garbage());
                                    put(kRoom1, garbage());
                                },
                                {"Room1", "Alarm Unit"},
                                kNoPriority,
                                kNoTarget},
                      StartCase{"DirectoriesWhereFilesBelong",
                                [] {
                                    makeDirectory(kPriorities);
                                    makeDirectory(kTargets);
                                    makeDirectory(kRoom1);
                                },
                                {"Room1", "Alarm Unit"},
                                kNoPriority,
                                kNoTarget},
                      // Counts follow the integer rule: not a number or below 0 counts
                      // nothing, 0x10 is 16 (the grid shows its three rows).
                      StartCase{"CountsOfEveryKind",
                                [] {
                                    replaceIn(kPriorities, "NumberOf=1", "NumberOf=abc");
                                    replaceIn(kTargets, "NumberOf=2", "NumberOf=0x10");
                                    replaceIn(kRoom1, "NumberOf=2", "NumberOf=-1");
                                },
                                {"Room1", "Alarm Unit"},
                                kNoPriority,
                                kSmallTarget},
                      StartCase{"NoUnitDirectoryNoConfigDirectory",
                                [] {
                                    QDir(QStringLiteral("sentova")).removeRecursively();
                                    QDir().mkpath(QStringLiteral("sentova"));
                                },
                                {"Alarm Unit"},
                                kNoPriority,
                                kNoTarget},
#ifndef _WIN32
                      // A name holding a backslash is one entry on this file system; on
                      // Windows it would name a path, so it is never followed: the unit
                      // shows no devices, neither those of its own file nor those of the
                      // file the path would reach.
                      StartCase{
                          "BackslashInUnitFileNames",
                          [] {
                              QFile::copy(kRoom1, kUnits + QStringLiteral("a\\b.ini"));
                              QDir().mkpath(kUnits + QStringLiteral("a"));
                              QFile::copy(kRoom1, kUnits + QStringLiteral("a/b.ini"));
                              QFile::copy(kRoom1, kUnits + QStringLiteral("..\\Room1.ini"));
                          },
                          {"..\\Room1", "a", "a\\b", "Room1", "  Temp1", "  Door1", "Alarm Unit"},
                          kSmallPriority,
                          kSmallTarget},
#endif // On Windows no file name holds a backslash.
};

INSTANTIATE_TEST_SUITE_P(Files, BadStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit file named "...ini" is the unit "..": its devices load from that
// file and a save lands in it, nowhere else.
TEST_F(BadInputTest, UnitNamedDotDotReadsAndWritesItsOwnFile) {
    startOn([] { QFile::rename(kRoom1, kUnits + QStringLiteral("...ini")); });
    EXPECT_EQ(lines(treeLines(form->TreeView1)), lines({"..", "  Temp1", "  Door1", "Alarm Unit"}));
    clickDevice(*form, QStringLiteral(".."), QStringLiteral("Door1"));
    EXPECT_EQ(form->LabelDeviceType->text(), QStringLiteral("Contact"));
    auto before = snapshot();
    typeInto(form->EditDeviceCaptureInterval, QStringLiteral("7"));
    clickDeviceSave();
    EXPECT_EQ(lines(failures), "");
    const auto after = snapshot();
    const std::string file = "sentova/surveillanceunits/...ini";
    EXPECT_NE(after.at(file).find("CaptionInterval=7\r\n"), std::string::npos) << after.at(file);
    before.erase(file);
    auto others = after;
    others.erase(file);
    EXPECT_EQ(others, before);
}

// --- Refused saves --------------------------------------------------------------

struct SaveCase {
    const char* name;
    std::function<void()> spoil;
    // Drives the window up to the save and clicks it.
    std::function<void(BadInputTest&, TForm1&)> save;
    QString message;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class BadSaveTest : public BadInputTest, public ::testing::WithParamInterface<SaveCase> {};

// Each save is refused with its message, and every file below the data root
// keeps its bytes.
TEST_P(BadSaveTest, SaveIsRefusedWithAMessageAndChangesNothing) {
    startOn(GetParam().spoil);
    const auto before = snapshot();
    GetParam().save(*this, *form);
    EXPECT_EQ(lines(failures), lines({GetParam().message}));
    EXPECT_EQ(snapshot(), before);
}

// Row 1 of the alarm targets edited, so a save that wrote it before
// refusing a later row would show.
void editFirstTarget(TForm1& form) {
    typeIntoCell(form.StringGridAlarmTarget, 1, 1, QStringLiteral("Night duty"));
}

void saveTargetRow2(BadInputTest& test, TForm1& form, const QString& name) {
    test.showAlarmUnitPage();
    editFirstTarget(form);
    typeIntoCell(form.StringGridAlarmTarget, 0, 2, QStringLiteral("2"));
    BadInputTest::pasteIntoCell(form.StringGridAlarmTarget, 1, 2, name);
    test.clickAlarmUnitSave();
}

INSTANTIATE_TEST_SUITE_P(
    Input, BadSaveTest,
    ::testing::Values(
        SaveCase{"LineBreakPastedIntoATargetCell", [] {},
                 [](BadInputTest& t, TForm1& f) {
                     saveTargetRow2(t, f, QStringLiteral("Night\r\nshift"));
                 },
                 "The text for TargetName in [Target2] holds a line break or a NUL character, "
                 "which the configuration file cannot store; nothing was saved."},
        SaveCase{"LineBreakPastedIntoALimitCell", [] {},
                 [](BadInputTest& t, TForm1& f) {
                     clickDevice(f, QStringLiteral("Room1"), QStringLiteral("Temp1"));
                     BadInputTest::pasteIntoCell(f.StringGridDeviceAlarmLimits, 2, 1,
                                                 QStringLiteral("18:00\n"));
                     t.clickDeviceSave();
                 },
                 "The text for endtime in [Temp1Limits0] holds a line break or a NUL character, "
                 "which the configuration file cannot store; nothing was saved."},
        SaveCase{"LineBreakPastedIntoTheInterval", [] {},
                 [](BadInputTest& t, TForm1& f) {
                     clickDevice(f, QStringLiteral("Room1"), QStringLiteral("Door1"));
                     BadInputTest::pasteInto(f.EditDeviceCaptureInterval, QStringLiteral("5\r"));
                     t.clickDeviceSave();
                 },
                 "The text for CaptionInterval in [device1] holds a line break or a NUL "
                 "character, which the configuration file cannot store; nothing was saved."},
        SaveCase{"TargetFileIsADirectory", [] { makeDirectory(kTargets); },
                 [](BadInputTest& t, TForm1& f) { saveTargetRow2(t, f, QStringLiteral("x")); },
                 unableToWriteMessage("config/AlarmTarget.Ini")}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32 // A full disk can only be made here with a POSIX file size limit.
// A full disk: the file system takes no more than a few bytes of the new
// content. The save is reported and the old file stays whole.
TEST_F(BadInputTest, FullDiskKeepsTheOldFileWhole) {
    startOn([] {});
    clickDevice(*form, QStringLiteral("Room1"), QStringLiteral("Temp1"));
    typeInto(form->EditDeviceCaptureInterval, QStringLiteral("30"));
    const auto before = snapshot();

    {
        const FileSizeLimit fullDisk(100);
        clickDeviceSave();
    }

    EXPECT_EQ(lines(failures), lines({unableToWriteMessage("surveillanceunits/Room1.ini")}));
    EXPECT_EQ(snapshot(), before);
}
#endif

// --- Long values ----------------------------------------------------------------

// A value over 2047 characters shows as its first 2047, as every reader of
// the files sees it; a save writes the row as shown.
TEST_F(BadInputTest, ValueOver2047CharactersShowsItsFirst2047) {
    const QByteArray name = QByteArray(2047, 'n') + QByteArray(953, 'x');
    startOn([&] {
        put(kTargets,
            "[general]\r\nNumberOf=1\r\n[Target1]\r\nTarget=1\r\nTargetName=" + name + "\r\n");
    });
    EXPECT_EQ(form->StringGridAlarmTarget->cell(1, 1), QString(2047, u'n'));
    showAlarmUnitPage();
    clickAlarmUnitSave();
    EXPECT_EQ(lines(failures), "");
    QFile file(kTargets);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[general]\r\nNumberOf=1\r\n[Target1]\r\nTarget=1\r\nTargetName=" +
                                  QByteArray(2047, 'n') + "\r\nEmail=\r\nGSM=\r\n");
}

} // namespace
