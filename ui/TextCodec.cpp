#include "ui/TextCodec.h"

#include "config/Cp1252.h"

#include <QList>

#include <cstdio>

namespace textcodec {

QString fromFileText(const std::string& text)
{
    return QString::fromStdString(cp1252::toUtf8(text));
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
