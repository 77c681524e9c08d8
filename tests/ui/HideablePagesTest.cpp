#include "ui/HideablePages.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// Four pages A B C D, with B on view and every tab shown. A step is two
// characters: 'h' or 's' (hide or show the tab of) or 'v' (pick for view),
// then the page letter.
struct Case {
    const char* name;
    std::string steps;
    const char* tabs; // letters of the tabs shown, left to right
    char onView;      // letter of the page on view, '-' for none
};

const Case cases[] = {
    {"start: the alarm unit tab hidden", "hD", "ABC", 'B'},
    {"alarm unit node clicked", "hD hA hB hC sD", "D", 'D'},
    {"alarm unit clicked twice", "hD hA hB hC sD hA hB hC sD", "D", 'D'},
    {"device after alarm unit: last tab comes into view", "hD hA hB hC sD sA sB sC hD", "ABC", 'C'},
    {"device from start keeps the page chosen", "hD vA sA sB sC hD", "ABC", 'A'},
    {"hiding the page on view: the next tab's page", "hB", "ACD", 'C'},
    {"hiding the last tab on view: the new last tab's page", "vD hD", "ABC", 'C'},
    {"hiding a tab before the page on view", "vC hA", "BCD", 'C'},
    {"hiding every tab leaves no page", "hA hB hC hD", "", '-'},
    {"a tab shown into an empty row comes into view", "hA hB hC hD sC", "C", 'C'},
    {"showing a tab keeps the page on view", "hA hB hC sA", "AD", 'D'},
    {"shown tabs return to their places", "hA hC sC sA", "ABCD", 'B'},
    {"showing a shown tab, hiding a hidden one: no change", "sB hD hD sA", "ABC", 'B'},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class HideablePagesTest : public ::testing::TestWithParam<Case> {};

TEST_P(HideablePagesTest, TabsAndPageOnView) {
    HideablePages control;
    control.resize(400, 300);
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QLabel(QString(QChar('A' + i)));
        control.addTab(pages[i], QString(QChar('A' + i)));
    }
    control.setCurrentIndex(1);
    control.show();

    const std::string& steps = GetParam().steps;
    for (size_t i = 0; i + 1 < steps.size(); i += 3) {
        QWidget* page = pages[steps[i + 1] - 'A'];
        if (steps[i] == 'h')
            control.hideTab(page);
        else if (steps[i] == 's')
            control.showTab(page);
        else
            control.setCurrentWidget(page);
    }

    QString tabs;
    for (int i = 0; i < control.count(); ++i)
        tabs += control.tabText(i);
    EXPECT_EQ(tabs.toStdString(), GetParam().tabs);

    QWidget* expected = GetParam().onView == '-' ? nullptr : pages[GetParam().onView - 'A'];
    EXPECT_EQ(control.currentWidget(), expected);
    for (QWidget* page : pages)
        EXPECT_EQ(page->isVisible(), page == expected) << page->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sequences, HideablePagesTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A tab keeps the title it had when it was hidden.
TEST(HideablePages, TitleSurvivesHiding) {
    HideablePages control;
    QWidget* page = new QWidget;
    control.addTab(new QWidget, QStringLiteral("first"));
    control.addTab(page, QStringLiteral("old"));
    control.setTabText(1, QStringLiteral("Device Settings"));
    control.hideTab(page);
    EXPECT_FALSE(control.isTabShown(page));
    control.showTab(page);
    EXPECT_EQ(control.tabText(control.indexOf(page)), QStringLiteral("Device Settings"));
    EXPECT_EQ(control.allPages().size(), 2);
}

} // namespace
