// The grids' header rows as laid out, in every style the program can run
// with: header cells in the button-face colour, set apart from the data
// cells, and a grid line of width 1 below them as between the data rows.
#include "WindowFixture.h"

#include "ui/HideablePages.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <cctype>
#include <string>
#include <vector>

namespace {

QString styleName() {
    return QApplication::style()->name();
}

// The window built in one of the styles at hand.
class GridHeaderTest : public WindowFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        previousStyle = styleName();
        ASSERT_NE(QApplication::setStyle(QString::fromStdString(GetParam())), nullptr);
        WindowFixture::SetUp();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        WindowFixture::TearDown();
        QApplication::setStyle(previousStyle);
    }

    QString previousStyle;
};

TEST_P(GridHeaderTest, HeaderRowInButtonFaceWithAGridLineBelow) {
    const struct {
        StringGrid* grid;
        QWidget* page;
    } grids[] = {
        {form->StringGridDeviceAlarmLimits, form->TabSheet2},
        {form->StringGridPriorities, form->TabSheet5},
        {form->StringGridAlarmTarget, form->TabSheet5},
        {form->StringGridLatestAlarms, nullptr},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString());
        if (g.page) {
            form->PageControl1->showTab(g.page);
            form->PageControl1->setCurrentWidget(g.page);
        }
        const QImage picture = g.grid->grab().toImage();
        const QHeaderView* header = g.grid->horizontalHeader();
        const QPoint headerAt = header->geometry().topLeft();
        const QPoint cellsAt = g.grid->viewport()->geometry().topLeft();
        const int headerHeight = header->height();
        const int rowHeight = g.grid->rowHeight(0);
        ASSERT_EQ(headerHeight, rowHeight);
        ASSERT_EQ(cellsAt.y(), headerAt.y() + headerHeight);

        const QColor buttonFace = QApplication::palette(header).color(QPalette::Button);
        const QColor base = g.grid->viewport()->palette().color(QPalette::Base);
        ASSERT_NE(buttonFace, base);
        for (int col = 0; col < g.grid->colCount(); ++col) {
            SCOPED_TRACE(col);
            const int left = g.grid->columnViewportPosition(col);
            const int width = g.grid->columnWidth(col);
            const int x = cellsAt.x() + left + width / 2;
            // Above the titles' text, and the same place in data row 1.
            EXPECT_EQ(picture.pixelColor(x, headerAt.y() + 2), buttonFace);
            EXPECT_EQ(picture.pixelColor(x, cellsAt.y() + 2), base);

            // The line below the header is the one below data row 1; the
            // line at the header cell's right edge is the one beside the
            // data cell.
            const QColor rowLine = picture.pixelColor(x, cellsAt.y() + rowHeight - 1);
            EXPECT_NE(rowLine, base);
            EXPECT_EQ(picture.pixelColor(x, cellsAt.y() - 1), rowLine);
            EXPECT_NE(picture.pixelColor(x, cellsAt.y() - 2), rowLine);
            const int right = cellsAt.x() + left + width - 1;
            EXPECT_EQ(picture.pixelColor(right, headerAt.y() + 2),
                      picture.pixelColor(right, cellsAt.y() + 2));
        }
    }
}

// The styles at hand: Qt's own, and on Windows the Windows desk's.
std::vector<std::string> styles() {
    std::vector<std::string> names;
    for (const QString& key : QStyleFactory::keys())
        names.push_back(key.toStdString());
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char ch : info.param) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Styles, GridHeaderTest, ::testing::ValuesIn(styles()), testName);

#ifdef Q_OS_WIN
// On Windows the window tests run in the style of a Windows desk, which the
// windows platform chooses; offscreen would choose another.
TEST(WindowsStyle, TestsRunInTheStyleOfAWindowsDesk) {
    EXPECT_EQ(styleName(), QStringLiteral("windowsvista"));
}
#endif

} // namespace
