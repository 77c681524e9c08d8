#include "ui/ClockText.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockText, DateOneSpaceTime) {
    const struct {
        QDate date;
        QTime time;
        const char* datePattern;
        const char* timePattern;
        const char* expected;
    } cases[] = {
        {QDate(2024, 2, 3), QTime(9, 5, 7), "dd.MM.yyyy", "HH:mm:ss", "03.02.2024 09:05:07"},
        {QDate(2024, 2, 3), QTime(9, 5, 7), "d.M.yyyy", "H.mm.ss", "3.2.2024 9.05.07"},
        {QDate(2024, 12, 31), QTime(21, 5, 0), "M/d/yy", "h:mm:ss AP", "12/31/24 9:05:00 PM"},
        {QDate(2024, 12, 31), QTime(0, 0, 59), "yyyy-MM-dd", "h:mm:ss AP",
         "2024-12-31 12:00:59 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(clocktext::dateAndTime(QLocale::c(), c.date, c.time, c.datePattern, c.timePattern)
                      .toStdString(),
                  c.expected);
    }
}

// The user's long time format may carry a time zone or lack seconds; the
// clock shows neither the zone nor a time without seconds.
TEST(ClockText, LongTimeFormatMadeFitForTheClock) {
    const struct {
        const char* longFormat;
        const char* expected;
    } cases[] = {
        {"HH:mm:ss", "HH:mm:ss"},
        {"HH:mm:ss t", "HH:mm:ss"},
        {"h:mm:ss AP t", "h:mm:ss AP"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"HH:mm", "HH:mm:ss"},
        {"H.mm", "H.mm.ss"},
        {"h:mm AP", "h:mm:ss AP"},
        {"'kello' H.mm", "'kello' H.mm.ss"},
        {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longFormat);
        EXPECT_EQ(clocktext::timePatternWithSeconds(c.longFormat).toStdString(), c.expected);
    }
}

TEST(ClockText, NowCarriesSecondsInTheSystemLocale) {
    const QLocale locale = QLocale::system();
    const QString pattern =
        clocktext::timePatternWithSeconds(locale.timeFormat(QLocale::LongFormat));
    EXPECT_TRUE(pattern.contains(u's')) << pattern.toStdString();
    const QString text = clocktext::now();
    EXPECT_TRUE(text.startsWith(locale.toString(QDate::currentDate(), QLocale::ShortFormat) + u' '))
        << text.toStdString();
}

} // namespace
