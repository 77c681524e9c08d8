#include "ui/ClockText.h"

#include <QDateTime>

namespace clocktext {

namespace {

// One run of a pattern: a field letter repeated, a quoted literal, or any
// other literal character.
struct Token {
    QString text;
    QChar field; // the letter of a field, or null for a literal
};

QList<Token> tokenize(const QString& pattern) {
    QList<Token> tokens;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            int end = i + 1;
            while (end < pattern.size()) {
                if (pattern[end] == u'\'') {
                    if (end + 1 < pattern.size() && pattern[end + 1] == u'\'') {
                        end += 2; // doubled quote inside a literal
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = qMin(end + 1, int(pattern.size()));
            tokens.append({pattern.mid(i, end - i), QChar()});
            i = end;
        } else if (c.isLetter()) {
            int end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            tokens.append({pattern.mid(i, end - i), c});
            i = end;
        } else {
            tokens.append({QString(c), QChar()});
            ++i;
        }
    }
    return tokens;
}

bool isSpace(const Token& t) {
    return t.field.isNull() && t.text.trimmed().isEmpty();
}

} // namespace

QString dateAndTime(const QLocale& locale, const QDate& date, const QTime& time,
                    const QString& datePattern, const QString& timePattern) {
    return locale.toString(date, datePattern) + u' ' + locale.toString(time, timePattern);
}

QString timePatternWithSeconds(const QString& longTimePattern) {
    QList<Token> tokens = tokenize(longTimePattern);

    // Drop the time zone fields with the blanks that set them apart.
    for (int i = 0; i < tokens.size();) {
        if (tokens[i].field == u't') {
            tokens.removeAt(i);
            if (i < tokens.size() && isSpace(tokens[i]))
                tokens.removeAt(i);
            else if (i > 0 && isSpace(tokens[i - 1]))
                tokens.removeAt(--i);
        } else {
            ++i;
        }
    }

    bool hasSeconds = false;
    int minutes = -1;
    int hours = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].field == u's')
            hasSeconds = true;
        else if (tokens[i].field == u'm')
            minutes = i;
        else if (tokens[i].field == u'h' || tokens[i].field == u'H')
            hours = i;
    }
    if (!hasSeconds && minutes >= 0) {
        // Seconds follow the minutes with the separator that stands between
        // hours and minutes.
        QString separator = QStringLiteral(":");
        if (hours >= 0 && hours + 2 == minutes && tokens[hours + 1].field.isNull())
            separator = tokens[hours + 1].text;
        tokens.insert(minutes + 1, {QStringLiteral("ss"), u's'});
        tokens.insert(minutes + 1, {separator, QChar()});
    }

    QString result;
    for (const Token& t : tokens)
        result += t.text;
    return result.trimmed();
}

QString now() {
    const QLocale locale = QLocale::system();
    const QDate date = QDate::currentDate();
    const QTime time = QTime::currentTime();
    return dateAndTime(locale, date, time, locale.dateFormat(QLocale::ShortFormat),
                       timePatternWithSeconds(locale.timeFormat(QLocale::LongFormat)));
}

} // namespace clocktext
