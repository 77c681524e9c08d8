// Windows-1252, the 8-bit code page of the configuration files: conversion to
// and from Unicode, and the letter-case folding that Windows applies when it
// compares section, key and file names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cp1252 {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page
// leaves undefined map to the C1 control points of the same value, as
// Windows' own conversion does, so every byte round-trips.
char32_t toCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or nothing when the code page cannot hold it.
std::optional<unsigned char> fromCodePoint(char32_t codePoint);

// Windows-1252 text as UTF-8.
std::string toUtf8(std::string_view text);

// UTF-8 as Windows-1252, or nothing when the text is not valid UTF-8 or holds
// a character the code page cannot hold.
std::optional<std::string> fromUtf8(std::string_view utf8);

// UTF-8 as Windows-1252, replacing what the code page cannot hold with '?'.
std::string fromUtf8Lossy(std::string_view utf8);

// UTF-16 little-endian (an even number of bytes) as Windows-1252, replacing
// what the code page cannot hold with '?'.
std::string fromUtf16LeLossy(std::string_view utf16le);

// Windows-1252 text as UTF-16 little-endian bytes.
std::string toUtf16Le(std::string_view text);

namespace detail {
extern const unsigned char kUpper[256];
}

// The upper-case form of a letter: ASCII a-z, the accented letters a-grave to
// thorn (not the division sign), and the four letter pairs Windows-1252 adds
// (S and Z with caron, OE, Y with diaeresis). Other bytes stay.
inline unsigned char toUpper(unsigned char byte) { return detail::kUpper[byte]; }

// Whether two names are equal when letter case is ignored. Inline: look-ups
// call it for every name they pass, and most differ in length.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (toUpper(static_cast<unsigned char>(a[i])) != toUpper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The upper-cased form of a name, for use as a key in look-up tables.
std::string foldCase(std::string_view name);

} // namespace cp1252
