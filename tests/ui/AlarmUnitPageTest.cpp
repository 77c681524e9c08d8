// The alarm unit page driven as the operator drives it: text typed into the
// grid cells, real clicks on "Save" and "Cancel", the alarm target file
// checked byte for byte.
#include "WindowFixture.h"

#include "config/GUIControl.h"
#include "ui/HideablePages.h"
#include "ui/StringGrid.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

const Row kPriorityTitles{"Priority", "Email", "GSM", "Local device", "Repeat Interval", "Target"};
const Row kTargetTitles{"Target Number", "Name", "Email Address", "GSM Number"};
const Row kNoPriority(6, "");
const Row kNoTarget(4, "");
const Row kDefaultPriority{"0", "false", "false", "false", "0", "0"};
const Row kDefaultTarget{"0", "", "", ""};

// The worked-example alarm target file the "alarmunit" tree starts with.
const std::string kExampleTargets = "[general]\r\nNumberOf=3\r\n\r\n"
                                    "[Target1]\r\nTarget=1\r\nTargetName=Duty officer\r\n"
                                    "Email=\r\nGSM=\r\n\r\n"
                                    "[Target2]\r\nTarget=2\r\nTargetName=Caretaker\r\n"
                                    "Email=\r\nGSM=\r\n";

// Every row of a grid, header included, as UTF-8.
Rows rowsOf(const StringGrid* grid) {
    Rows rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        Row row;
        for (int c = 0; c < grid->colCount(); ++c)
            row.push_back(grid->cell(c, r).toStdString());
        rows.push_back(row);
    }
    return rows;
}

// One cell typed in: the editor opened with F2, its text selected and
// replaced key by key (any Unicode character), closed with Return.
void typeInto(StringGrid* grid, int col, int row, const QString& text) {
    const QModelIndex index = grid->model()->index(row - 1, col);
    grid->setCurrentIndex(index);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    ASSERT_NE(editor, nullptr) << "no editor for cell " << col << "," << row;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
}

// A row typed in from the left; cells beyond the texts given are untouched.
void typeRow(StringGrid* grid, int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c)
        typeInto(grid, c, row, texts[c]);
}

class AlarmUnitPageTest : public WindowFixture {
protected:
    QString dataName() const override { return QStringLiteral("alarmunit"); }

    // Replaces the data root with tests/data/ui/<name> (none for an empty
    // name) and starts the window anew on it.
    void startOn(const QString& name) {
        form.reset();
        QDir(QStringLiteral("sentova")).removeRecursively();
        copyTestData(name, QDir::currentPath());
        restart();
    }

    // A new window on the files as they are now, as after a program restart.
    void restart() { form = std::make_unique<TForm1>(about.get()); }

    // The window on screen with the alarm unit page on view.
    void showPage() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->PageControl1->showTab(form->TabSheet5);
        form->PageControl1->setCurrentWidget(form->TabSheet5);
    }

    void clickSave() { QTest::mouseClick(form->ButtonAlarmUnitConfSave, Qt::LeftButton); }
    void clickCancel() { QTest::mouseClick(form->ButtonAlarmUntiConfCancel, Qt::LeftButton); }

    // The bytes of the alarm target file, whatever the letter case of its
    // name; nothing when there is none.
    static std::optional<std::string> targetFile() {
        const QDir config(QStringLiteral("sentova/config"));
        const QStringList found =
            config.entryList({QStringLiteral("alarmtarget.ini")}, QDir::Files);
        if (found.isEmpty())
            return std::nullopt;
        QFile file(config.filePath(found.first()));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll().toStdString();
    }

    // The NumberOf text of the alarm target file.
    static std::string storedCount() {
        const auto text = targetFile();
        const auto match = QRegularExpression(QStringLiteral("\\nNumberOf=([^\\r]*)\\r"))
                               .match(QString::fromLatin1(text.value_or("")));
        return match.hasMatch() ? match.captured(1).toStdString() : "<none>";
    }

    std::string failureText() const { return failures.join(u'\n').toStdString(); }
};

// --- Start-up ---------------------------------------------------------------

struct StartCase {
    const char* data;
    Rows priorities; // data rows 1 to 5
    Rows targets;    // data rows 1 to 3
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.data;
}

class AlarmUnitStartTest : public AlarmUnitPageTest,
                           public ::testing::WithParamInterface<StartCase> {
protected:
    QString dataName() const override { return QString::fromLatin1(GetParam().data); }
};

// Each flag shows under the header naming its channel: "Email" UseEmail,
// "GSM" UseSMS. Entries the count covers but the file lacks show defaults;
// entries beyond the grid's rows are not shown, and a count of 2147483647
// neither hangs the start nor shows more.
TEST_P(AlarmUnitStartTest, GridsShowTheFilesAtStart) {
    const StartCase& c = GetParam();
    EXPECT_TRUE(failures.isEmpty()) << failureText();
    Rows priorities{kPriorityTitles};
    priorities.insert(priorities.end(), c.priorities.begin(), c.priorities.end());
    Rows targets{kTargetTitles};
    targets.insert(targets.end(), c.targets.begin(), c.targets.end());
    EXPECT_EQ(rowsOf(form->StringGridPriorities), priorities);
    EXPECT_EQ(rowsOf(form->StringGridAlarmTarget), targets);
}

const Row kExamplePriority{"1", "false", "true", "true", "10", "1"};
const Rows kExampleTargetRows{
    {"1", "Duty officer", "", ""}, {"2", "Caretaker", "", ""}, kDefaultTarget};

INSTANTIATE_TEST_SUITE_P(
    Files, AlarmUnitStartTest,
    ::testing::Values(
        StartCase{"alarmunit",
                  {kExamplePriority, kNoPriority, kNoPriority, kNoPriority, kNoPriority},
                  kExampleTargetRows},
        StartCase{"alarmunit-no-priorities",
                  {kNoPriority, kNoPriority, kNoPriority, kNoPriority, kNoPriority},
                  kExampleTargetRows},
        StartCase{"alarmunit-no-targets",
                  {kExamplePriority, kNoPriority, kNoPriority, kNoPriority, kNoPriority},
                  {kNoTarget, kNoTarget, kNoTarget}},
        StartCase{"alarmunit-counts",
                  {{"1", "true", "false", "false", "0", "0"},
                   {"2", "true", "false", "false", "30", "2"},
                   kDefaultPriority,
                   {"4", "false", "false", "true", "0", "0"},
                   {"5", "false", "true", "false", "0", "3"}},
                  {{"1", "Duty officer", "", ""},
                   {"0", "Caretaker", "", "+358401234567"},
                   kDefaultTarget}},
        StartCase{"alarmunit-huge",
                  {{"1", "false", "false", "false", "0", "0"},
                   kDefaultPriority,
                   kDefaultPriority,
                   kDefaultPriority,
                   kDefaultPriority},
                  {{"1", "Duty officer", "", ""}, kDefaultTarget, kDefaultTarget}}),
    [](const auto& info) {
        std::string name = info.param.data;
        for (char& ch : name) {
            if (ch == '-')
                ch = '_';
        }
        return name;
    });

// --- Save and Cancel --------------------------------------------------------

// What is typed reaches the file as Windows-1252 bytes exactly, a target
// number of letters included, and "Cancel" brings the saved text back.
TEST_F(AlarmUnitPageTest, SaveThenCancelRoundTripsToTheFileBytes) {
    showPage();
    StringGrid* grid = form->StringGridAlarmTarget;
    typeRow(grid, 1, {"1", "Duty officer", "duty@example.org", "+358 40 1234567"});
    typeRow(grid, 3, {"Office", QString::fromUtf8("Päivystäjä €"), "", "112"});
    const Rows typed = rowsOf(grid);

    clickSave();
    EXPECT_TRUE(failures.isEmpty()) << failureText();
    EXPECT_EQ(rowsOf(grid), typed); // not read back from the file
    EXPECT_EQ(targetFile(),
              std::string("[general]\r\nNumberOf=3\r\n\r\n"
                          "[Target1]\r\nTarget=1\r\nTargetName=Duty officer\r\n"
                          "Email=duty@example.org\r\nGSM=+358 40 1234567\r\n\r\n"
                          "[Target2]\r\nTarget=2\r\nTargetName=Caretaker\r\n"
                          "Email=\r\nGSM=\r\n"
                          "[Target3]\r\nTarget=Office\r\nTargetName=P\xE4ivyst\xE4j\xE4 \x80\r\n"
                          "Email=\r\nGSM=112\r\n"));

    for (int r = 1; r <= 3; ++r)
        typeRow(grid, r, {"x", "y", "z", "w"});
    clickCancel();
    EXPECT_EQ(rowsOf(grid), typed);
}

// A row without a target number isn't written: "Cancel" shows the entry as
// the file holds it, or the defaults where the file has none.
TEST_F(AlarmUnitPageTest, RowWithoutTargetNumberIsNotWritten) {
    showPage();
    StringGrid* grid = form->StringGridAlarmTarget;
    typeRow(grid, 2, {"", "Nobody"});
    clickSave();
    EXPECT_EQ(targetFile(), kExampleTargets + "[Target3]\r\nTarget=0\r\nTargetName=\r\n"
                                              "Email=\r\nGSM=\r\n");
    clickCancel();
    EXPECT_EQ(rowsOf(grid)[2], (Row{"2", "Caretaker", "", ""}));

    // Without a file: the save creates it, counting up to the last row written.
    startOn(QStringLiteral("alarmunit-no-targets"));
    showPage();
    grid = form->StringGridAlarmTarget;
    typeRow(grid, 1, {"1", "Duty officer"});
    typeRow(grid, 2, {"", "Caretaker"});
    typeRow(grid, 3, {"3", "Office"});
    clickSave();
    EXPECT_TRUE(failures.isEmpty()) << failureText();
    EXPECT_TRUE(QFile::exists(QStringLiteral("sentova/config/AlarmTarget.Ini")));
    EXPECT_EQ(targetFile(), std::string("[general]\r\nNumberOf=3\r\n"
                                        "[Target1]\r\nTarget=1\r\nTargetName=Duty officer\r\n"
                                        "Email=\r\nGSM=\r\n"
                                        "[Target3]\r\nTarget=3\r\nTargetName=Office\r\n"
                                        "Email=\r\nGSM=\r\n"));
    clickCancel();
    EXPECT_EQ(rowsOf(grid), (Rows{kTargetTitles,
                                  {"1", "Duty officer", "", ""},
                                  kDefaultTarget,
                                  {"3", "Office", "", ""}}));
}

// NumberOf after "Save" is the larger of the file's count and the last row
// written: entries counted beyond the grid stay counted, and rows never
// filled are not counted.
struct CountCase {
    const char* name;
    const char* data;
    QStringList row3; // typed into row 3 before saving, from the left
    std::string count;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.data;
}

class AlarmUnitCountTest : public AlarmUnitPageTest,
                           public ::testing::WithParamInterface<CountCase> {
protected:
    QString dataName() const override { return QString::fromLatin1(GetParam().data); }
};

TEST_P(AlarmUnitCountTest, SaveKeepsEveryCountedEntryAndAddsNone) {
    const CountCase& c = GetParam();
    showPage();
    typeRow(form->StringGridAlarmTarget, 3, c.row3);
    clickSave();
    EXPECT_TRUE(failures.isEmpty()) << failureText();
    EXPECT_EQ(storedCount(), c.count);
}

// A save never lowers the count the alarm unit reads, however large it is.
INSTANTIATE_TEST_SUITE_P(
    Files, AlarmUnitCountTest,
    ::testing::Values(CountCase{"OneTargetStaysOne", "alarmunit-one-target", {}, "1"},
                      CountCase{"OneTargetAndRowThree", "alarmunit-one-target", {"3"}, "3"},
                      CountCase{"FiveTargetsStayFive", "alarmunit-counts", {}, "5"},
                      CountCase{"HugeCountStays", "alarmunit-huge", {"3"}, "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmUnitPageTest, SaveKeepsEntriesBeyondTheGrid) {
    startOn(QStringLiteral("alarmunit-counts"));
    showPage();
    clickSave();
    const std::string file = targetFile().value_or("");
    EXPECT_NE(file.find("[Target4]\r\nTarget=4\r\nTargetName=Security company\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("[Target5]\r\nTarget=5\r\nTargetName=Fire brigade\r\n"), std::string::npos)
        << file;
}

// Without any target number "Save" writes nothing, not even NumberOf, and
// creates no file.
TEST_F(AlarmUnitPageTest, SaveWithoutTargetNumbersWritesNothing) {
    showPage();
    for (int r = 1; r <= 3; ++r)
        typeRow(form->StringGridAlarmTarget, r, {"", "changed"});
    clickSave();
    EXPECT_EQ(targetFile(), kExampleTargets);

    startOn(QStringLiteral("alarmunit-no-targets"));
    showPage();
    clickSave();
    EXPECT_TRUE(failures.isEmpty()) << failureText();
    EXPECT_EQ(targetFile(), std::nullopt);
}

// "Cancel" rereads only the rows the file counts; the other rows keep the
// operator's typing. A huge count reads no more than the grid shows.
TEST_F(AlarmUnitPageTest, CancelKeepsRowsTheFileDoesNotCover) {
    startOn(QStringLiteral("alarmunit-one-target"));
    showPage();
    StringGrid* grid = form->StringGridAlarmTarget;
    typeRow(grid, 1, {"9", "Changed"});
    typeRow(grid, 2, {"2", "Night guard"});
    clickCancel();
    EXPECT_EQ(rowsOf(grid), (Rows{kTargetTitles,
                                  {"1", "Duty officer", "duty@example.org", "+358401234567"},
                                  {"2", "Night guard", "", ""},
                                  kNoTarget}));

    startOn(QStringLiteral("alarmunit-huge"));
    showPage();
    grid = form->StringGridAlarmTarget;
    typeRow(grid, 2, {"2", "Night guard"});
    clickCancel();
    EXPECT_EQ(rowsOf(grid),
              (Rows{kTargetTitles, {"1", "Duty officer", "", ""}, kDefaultTarget, kDefaultTarget}));
}

// The priorities are never saved nor reloaded: an edit stays through page
// switches and "Cancel", and a restart shows the file again.
TEST_F(AlarmUnitPageTest, PriorityEditLastsUntilRestart) {
    showPage();
    typeInto(form->StringGridPriorities, 4, 1, QStringLiteral("99"));
    QTabBar* tabs = form->PageControl1->tabBar();
    const int deviceTab = form->PageControl1->indexOf(form->TabSheet2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(deviceTab).center());
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    form->PageControl1->hideTab(form->TabSheet5);
    form->PageControl1->showTab(form->TabSheet5);
    const int alarmTab = form->PageControl1->indexOf(form->TabSheet5);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(alarmTab).center());
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet5);
    clickCancel();
    EXPECT_EQ(form->StringGridPriorities->cell(4, 1), QStringLiteral("99"));

    restart();
    EXPECT_EQ(form->StringGridPriorities->cell(4, 1), QStringLiteral("10"));
}

// --- Failures ---------------------------------------------------------------

// A write the file system refuses is reported with the file's name; the file
// stays as it was (or absent) and the grid keeps what was typed.
struct RefusedCase {
    const char* name;
    const char* data;
    bool readOnly; // the alarm target file loses its write permission
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << (*c.data ? c.data : "no data root");
}

class AlarmUnitRefusedTest : public AlarmUnitPageTest,
                             public ::testing::WithParamInterface<RefusedCase> {
protected:
    QString dataName() const override { return QString::fromLatin1(GetParam().data); }
};

TEST_P(AlarmUnitRefusedTest, RefusedWriteIsReportedAndChangesNothing) {
    if (GetParam().readOnly) {
        ASSERT_TRUE(QFile::setPermissions(QStringLiteral("sentova/config/alarmtarget.ini"),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const auto before = targetFile();
    showPage();
    typeRow(form->StringGridAlarmTarget, 1, {"1", "Duty officer 2"});
    const Rows typed = rowsOf(form->StringGridAlarmTarget);
    clickSave();
    EXPECT_EQ(failures, QStringList{unableToWriteMessage("config/AlarmTarget.Ini")});
    EXPECT_EQ(targetFile(), before);
    EXPECT_EQ(rowsOf(form->StringGridAlarmTarget), typed);
}

INSTANTIATE_TEST_SUITE_P(Files, AlarmUnitRefusedTest,
                         ::testing::Values(RefusedCase{"ReadOnlyFile", "alarmunit", true},
                                           RefusedCase{"NoConfigDirectory", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A character Windows-1252 can't hold, typed in the last row, stops the save
// before the first row is written.
TEST_F(AlarmUnitPageTest, CharacterOutsideTheCodePageWritesNothing) {
    showPage();
    typeRow(form->StringGridAlarmTarget, 1, {"1", "Duty officer 2"});
    typeRow(form->StringGridAlarmTarget, 3, {"3", QString::fromUtf8("警備")});
    clickSave();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("The character U+8B66 "))) << failureText();
    EXPECT_EQ(targetFile(), kExampleTargets);
}

} // namespace
