#include "ui/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 5 x 4 grid (header + 3 data rows) with every cell written.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setColCount(5);
        grid.setRowCount(4);
        grid.resize(400, 130);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                grid.setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    }

    void expectUntouched() {
        EXPECT_EQ(grid.colCount(), 5);
        EXPECT_EQ(grid.rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(grid.cell(c, r), QStringLiteral("%1,%2").arg(c).arg(r));
    }

    StringGrid grid;
};

TEST_F(StringGridTest, HeaderRowIsTheFixedRowZero) {
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal), QStringLiteral("2,0"));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->index(0, 2).data(), QStringLiteral("2,1"));
}

TEST_F(StringGridTest, OutsideTheGridReadsEmptyAndWritesNothing) {
    const QPoint outside[] = {{-1, 1}, {5, 1}, {0, 4}, {0, -1}, {5, 4}, {1000, 1000}};
    for (const QPoint& p : outside) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(grid.cell(p.x(), p.y()), QString());
        grid.setCell(p.x(), p.y(), QStringLiteral("x"));
    }
    expectUntouched();
}

// A cell still open in its editor reads with what was typed so far.
TEST_F(StringGridTest, TypedTextIsInTheCellBeforeTheEditorCloses) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.model()->index(1, 3)); // cell (3, 2)
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    EXPECT_EQ(grid.cell(3, 2), QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(grid.cell(3, 2), QStringLiteral("ab"));
    EXPECT_TRUE(editor->isVisible()); // still open
}

TEST_F(StringGridTest, ReadOnlyGridTakesNoTyping) {
    grid.setEditable(false);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    grid.setFocus();
    QTest::keyClicks(&grid, QStringLiteral("zz"));
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.visualRect(grid.model()->index(0, 0)).center());
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);
    expectUntouched();
}

TEST_F(StringGridTest, DraggingSelectsARectangle) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QPoint from = grid.visualRect(grid.model()->index(0, 1)).center();
    const QPoint to = grid.visualRect(grid.model()->index(2, 3)).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, grid.viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 9); // data rows 1-3, columns 1-3
}

} // namespace
