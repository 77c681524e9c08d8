// The window worked with the keyboard alone: the Tab order on every page,
// the keys of the grids, and Escape backing out of a cell's edit.
#include "WindowDriving.h"
#include "WindowFixture.h"

#include "ui/ClientArea.h"
#include "ui/HideablePages.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include <functional>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

class KeyboardTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
    }

    // The control holding the focus, by name; the page control for its tab row.
    QString focusName() const {
        const QWidget* focus = form->focusWidget();
        if (!focus)
            return QStringLiteral("<none>");
        if (focus == form->PageControl1->tabBar())
            return form->PageControl1->objectName();
        return focus->objectName();
    }

    // Presses Tab (or Shift+Tab) count times where the focus is, and
    // returns the controls the focus went to.
    QStringList tabs(int count, bool forward) {
        QStringList visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(form->focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            visited << focusName();
        }
        return visited;
    }

    // The editor open in grid, if any.
    static QLineEdit* openEditor(StringGrid* grid) {
        for (QLineEdit* editor : grid->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // Makes (col, row) the grid's current cell, with the focus in the grid.
    static void goToCell(StringGrid* grid, int col, int row) {
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(row - 1, col));
    }

    bool clientAreaShows(const QWidget* w) const {
        const auto* area = form->findChild<ClientArea*>();
        const QRect shown(QPoint(0, 0), area->viewport()->size());
        const QRect place(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return shown.contains(place);
    }
};

// Tab walks every control of the page on view and those of the main window,
// in their order, and comes back to the tree; Shift+Tab walks back. Disabled
// controls (the record navigator's buttons) are passed over.
TEST_F(KeyboardTest, TabOrderOnEveryPageBothWays) {
    const struct {
        const char* page;
        std::function<void(TForm1&)> show;
        QStringList pageControls;
    } cases[] = {
        {"Device Settings",
         [](TForm1&) {},
         {"ButtonSaveDeviceSettings", "Button3", "EditDeviceCaptureInterval",
          "StringGridDeviceAlarmLimits"}},
        {"Real-Time values",
         [](TForm1& f) { f.PageControl1->setCurrentWidget(f.TabSheet1); },
         {"Button5"}},
        {"Search From Log",
         [](TForm1& f) { f.PageControl1->setCurrentWidget(f.TabSheet4); },
         {"searchDateEdit", "searchTimeEdit", "CheckBox1", "Button4", "ComboBox1", "Edit3"}},
        {"Alarm Unit Configuration",
         [](TForm1& f) { clickUnit(f, QStringLiteral("Alarm Unit")); },
         {"StringGridPriorities", "StringGridAlarmTarget", "ButtonAlarmUnitConfSave",
          "ButtonAlarmUntiConfCancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        c.show(*form);
        ASSERT_EQ(form->PageControl1->tabText(form->PageControl1->currentIndex()), c.page);
        const QStringList forward = QStringList{"PageControl1"} + c.pageControls +
                                    QStringList{"StringGridLatestAlarms", "Button1", "TreeView1"};
        QStringList backward = forward;
        std::reverse(backward.begin(), backward.end() - 1);

        form->TreeView1->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(lines(tabs(forward.size(), true)), lines(forward));
        EXPECT_EQ(lines(tabs(backward.size(), false)), lines(backward));
    }
}

// The window opens with the focus in the tree, the first control of the
// Tab order.
TEST_F(KeyboardTest, FocusStartsInTheTree) {
    EXPECT_EQ(focusName(), QStringLiteral("TreeView1"));
}

// In a grid the arrow keys move between cells and Tab leaves the grid, also
// from an open editor, which keeps the text typed; Shift+Tab goes back the
// same way; Ctrl+Tab turns the page. A control Tab reaches below the visible
// part is scrolled into view.
TEST_F(KeyboardTest, ArrowsMoveBetweenCellsTabLeavesTheGrid) {
    StringGrid* grid = form->StringGridDeviceAlarmLimits;
    goToCell(grid, 0, 1);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));

    ASSERT_FALSE(clientAreaShows(form->StringGridLatestAlarms));
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(openEditor(grid), nullptr);
    typeText(openEditor(grid), QStringLiteral("5"));
    QTest::keyClick(openEditor(grid), Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("StringGridLatestAlarms"));
    EXPECT_EQ(openEditor(grid), nullptr);
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("5"));
    EXPECT_TRUE(clientAreaShows(form->StringGridLatestAlarms));

    goToCell(grid, 2, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(openEditor(grid), nullptr);
    QTest::keyClick(openEditor(grid), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), QStringLiteral("EditDeviceCaptureInterval"));
    EXPECT_EQ(openEditor(grid), nullptr);

    // Ctrl+Tab in a grid turns the page, as anywhere on the page.
    goToCell(grid, 0, 1);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet4);
}

// Escape while a cell is edited puts back the text the cell had before, in
// each editable grid, however the edit began (F2 then typing, or typing at
// once); a save after it leaves the file byte for byte as it was. Enter
// keeps what was typed.
TEST_F(KeyboardTest, EscapePutsTheCellBackAndSavesNothingOfIt) {
    const struct {
        const char* grid;
        std::function<StringGrid*(TForm1&)> show;
        int col, row;
        const char* file;
        std::function<void(TForm1&)> save;
    } cases[] = {
        {"StringGridDeviceAlarmLimits",
         [](TForm1& f) {
             const QString device = QStringLiteral("Temp1");
             clickDevice(f, QStringLiteral("Room1"), device);
             return f.StringGridDeviceAlarmLimits;
         },
         3, 1, "sentova/surveillanceunits/Room1.ini",
         [](TForm1& f) { QTest::mouseClick(f.ButtonSaveDeviceSettings, Qt::LeftButton); }},
        {"StringGridAlarmTarget",
         [](TForm1& f) {
             clickUnit(f, QStringLiteral("Alarm Unit"));
             return f.StringGridAlarmTarget;
         },
         1, 2, "sentova/config/alarmtarget.ini",
         [](TForm1& f) { QTest::mouseClick(f.ButtonAlarmUnitConfSave, Qt::LeftButton); }},
        // Edits to the priorities are never saved; the cell still comes back.
        {"StringGridPriorities",
         [](TForm1& f) {
             clickUnit(f, QStringLiteral("Alarm Unit"));
             return f.StringGridPriorities;
         },
         4, 1, "sentova/config/priority.ini", [](TForm1&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        StringGrid* grid = c.show(*form);
        const QString before = grid->cell(c.col, c.row);
        ASSERT_FALSE(before.isEmpty());
        const QByteArray file = bytesOf(QString::fromLatin1(c.file));

        // F2, End, a character, Escape.
        goToCell(grid, c.col, c.row);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(openEditor(grid), nullptr);
        QTest::keyClick(openEditor(grid), Qt::Key_End);
        typeText(openEditor(grid), QStringLiteral("9"));
        EXPECT_EQ(grid->cell(c.col, c.row), before + u'9');
        QTest::keyClick(openEditor(grid), Qt::Key_Escape);
        EXPECT_EQ(openEditor(grid), nullptr);
        EXPECT_EQ(grid->cell(c.col, c.row), before);

        // Typing over the cell at once, Escape.
        goToCell(grid, c.col, c.row);
        QTest::keyClick(grid, Qt::Key_7);
        ASSERT_NE(openEditor(grid), nullptr);
        EXPECT_EQ(grid->cell(c.col, c.row), QStringLiteral("7"));
        QTest::keyClick(openEditor(grid), Qt::Key_Escape);
        EXPECT_EQ(grid->cell(c.col, c.row), before);

        c.save(*form);
        EXPECT_EQ(bytesOf(QString::fromLatin1(c.file)), file);

        // Enter ends the edit keeping its text; Escape after that changes nothing.
        goToCell(grid, c.col, c.row);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(openEditor(grid), nullptr);
        QTest::keyClick(openEditor(grid), Qt::Key_A, Qt::ControlModifier);
        typeText(openEditor(grid), QStringLiteral("kept"));
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(openEditor(grid), nullptr);
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_EQ(grid->cell(c.col, c.row), QStringLiteral("kept"));
    }
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
}

// Typing inside a cell's text puts each character where the cursor is.
TEST_F(KeyboardTest, TypingInsideACellKeepsTheCursorWhereItIs) {
    clickUnit(*form, QStringLiteral("Alarm Unit"));
    StringGrid* grid = form->StringGridAlarmTarget;
    const QString before = grid->cell(1, 2);
    goToCell(grid, 1, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(openEditor(grid), nullptr);
    QTest::keyClick(openEditor(grid), Qt::Key_Home);
    typeText(openEditor(grid), QStringLiteral("ab"));
    EXPECT_EQ(grid->cell(1, 2), QStringLiteral("ab") + before);
}

} // namespace
