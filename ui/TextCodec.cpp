#include "ui/TextCodec.h"

#include "config/Cp1252.h"

#include <QList>

#include <algorithm>

#include <cstdio>

namespace textcodec {

QString fromFileText(const std::string& text)
{
    // Windows-1252 is Latin-1 but for the bytes 0x80-0x9F, so text without
    // them takes Qt's fast Latin-1 conversion (the tree shows thousands of
    // names); every character of the code page is one UTF-16 unit.
    const auto isLatin1 = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 || byte >= 0xA0;
    };
    if (std::all_of(text.begin(), text.end(), isLatin1))
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    for (size_t i = 0; i < text.size(); ++i)
        shown[static_cast<qsizetype>(i)] =
            QChar(static_cast<char16_t>(cp1252::toCodePoint(static_cast<unsigned char>(text[i]))));
    return shown;
}

std::string toFileText(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    const QList<uint> codePoints = text.toUcs4();
    for (const uint cp : codePoints) {
        const auto byte = cp1252::fromCodePoint(static_cast<char32_t>(cp));
        if (!byte) {
            // The message is Windows-1252 text, as every message of the
            // program; the character is named by its code point, since the
            // code page cannot show it.
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", cp);
            throw UnrepresentableTextError(
                std::string("The character ") + code +
                " cannot be stored in the configuration files, which hold Western European "
                "(Windows-1252) text only; nothing was saved");
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

} // namespace textcodec
