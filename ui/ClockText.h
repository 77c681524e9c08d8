// The text of the main window's date-and-time label.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace clocktext {

// The date in datePattern, one space, the time in timePattern, both in the
// words and designators of locale (QLocale date and time format patterns).
// Example: 3 Feb 2024, 09:05:07, "dd.MM.yyyy", "HH:mm:ss" -> "03.02.2024 09:05:07".
QString dateAndTime(const QLocale& locale, const QDate& date, const QTime& time,
                    const QString& datePattern, const QString& timePattern);

// A long time format made fit for the clock: any time zone part is taken
// out, and seconds are added after the minutes when the format has none.
// "HH:mm:ss t" -> "HH:mm:ss", "h:mm AP" -> "h:mm:ss AP".
QString timePatternWithSeconds(const QString& longTimePattern);

// Today's date in the user's short date format, one space, the current time
// in the user's long time format with seconds. The date is read first, the
// time after it.
QString now();

} // namespace clocktext
