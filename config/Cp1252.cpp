/*
 * Converts between Windows-1252 bytes and Unicode, as UTF-8 or UTF-16LE, and upper-cases bytes
 * through a table. Every conversion goes through toCodePoint or fromCodePoint, which differ from
 * plain Latin-1 only for bytes 0x80-0x9F, looked up in kHighControls. The strict fromUtf8 gives up
 * at the first bad sequence or unmappable character, while the lossy forms put a '?' in its place
 * and go on. kUpper is filled at compile time from upperOf and backs the header's toUpper, which
 * foldCase applies byte by byte.
 */
#include "config/Cp1252.h"

#include <array>

namespace cp1252 {
namespace {

// Code points of bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks one to four bytes by the size of cp; for example 0xE9 becomes 0xC3 0xA9, since 0xE9 >> 6
// is 3 and 0xE9 & 0x3F is 0x29.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i; nothing when malformed
// (the offending byte is then skipped).
std::optional<char32_t> nextUtf8(std::string_view text, size_t& i)
{
    // i must be below text.size(); both loops that call this check that before each call.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is malformed, and i then stays just past the lead
    // byte.
    if (i + extra > text.size())
        return std::nullopt;
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i]);
        // A byte that is not a continuation makes the sequence malformed; i stays on that byte, so
        // the lossy loop decodes it afresh as a lead byte.
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
        ++i;
    }
    // The smallest code point each length may carry: an overlong form such as 0xC0 0x80 decodes to
    // 0 with one extra byte and is refused, as are values past U+10FFFF and the surrogate range.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return cp;
}

} // namespace

char32_t toCodePoint(unsigned char byte)
{
    // Only 0x80-0x9F need the table; every other byte equals its code point.
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> fromCodePoint(char32_t cp)
{
    // Points below 0x80 and from 0xA0 to 0xFF are their own byte; a point in 0x80-0x9F falls
    // through to the search and maps only where the table holds it.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    // Linear search of the 32 entries; the byte is 0x80 plus the position found.
    for (size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == cp)
            return static_cast<unsigned char>(0x80 + k);
    }
    return std::nullopt;
}

std::string toUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        appendUtf8(out, toCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // i is advanced by nextUtf8, not by the loop header.
    for (size_t i = 0; i < utf8.size();) {
        const auto cp = nextUtf8(utf8, i);
        // One malformed sequence or unmappable character fails the whole text, so no partly
        // converted result is returned.
        if (!cp)
            return std::nullopt;
        const auto byte = fromCodePoint(*cp);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string fromUtf8Lossy(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto cp = nextUtf8(utf8, i);
        // A malformed sequence and a character outside the code page each yield a single '?'.
        const auto byte = cp ? fromCodePoint(*cp) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string fromUtf16LeLossy(std::string_view utf16le)
{
    std::string out;
    out.reserve(utf16le.size() / 2);
    // Stopping at i + 1 < size drops a trailing odd byte.
    for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
        const char32_t unit = static_cast<unsigned char>(utf16le[i]) |
                              (static_cast<unsigned char>(utf16le[i + 1]) << 8);
        // A high surrogate followed by a low one encodes a character above U+FFFF, which no byte
        // holds; a lone surrogate instead reaches fromCodePoint, finds no byte and also becomes
        // '?'.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < utf16le.size()) {
            const char32_t low = static_cast<unsigned char>(utf16le[i + 2]) |
                                 (static_cast<unsigned char>(utf16le[i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out += '?'; // a character beyond the code page, taking two units
                // Together with the loop's own step of 2 this skips both units of the pair.
                i += 2;
                continue;
            }
        }
        const auto byte = fromCodePoint(unit);
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string toUtf16Le(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    // Every code point toCodePoint returns fits in one 16-bit unit, so each byte becomes two
    // bytes, low byte first.
    for (char c : text) {
        const char32_t cp = toCodePoint(static_cast<unsigned char>(c));
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>((cp >> 8) & 0xFF);
    }
    return out;
}

namespace {

constexpr unsigned char upperOf(unsigned char b)
{
    if (b >= 'a' && b <= 'z')
        return static_cast<unsigned char>(b - 0x20);
    // 0xE0-0xFE except 0xF7 map down by 0x20, e.g. 0xE9 to 0xC9; 0xFF is left to the switch, since
    // its capital lies in the 0x80-0x9F block.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return static_cast<unsigned char>(b - 0x20);
    switch (b) {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: return b;
    }
}

} // namespace

namespace detail {
// The extern declaration gives the constexpr table below external linkage, which a namespace-scope
// const object otherwise lacks, so the header's inline toUpper can reach it from other files.
extern const unsigned char kUpper[256];
// Each macro row calls upperOf on sixteen consecutive bytes, so kUpper[b] equals upperOf(b) for
// every b from 0 to 255.
constexpr unsigned char kUpper[256] = {
#define SENTOVA_UPPER_ROW(r)                                                                       \
    upperOf(r + 0), upperOf(r + 1), upperOf(r + 2), upperOf(r + 3), upperOf(r + 4),                \
        upperOf(r + 5), upperOf(r + 6), upperOf(r + 7), upperOf(r + 8), upperOf(r + 9),            \
        upperOf(r + 10), upperOf(r + 11), upperOf(r + 12), upperOf(r + 13), upperOf(r + 14),       \
        upperOf(r + 15)
    SENTOVA_UPPER_ROW(0x00), SENTOVA_UPPER_ROW(0x10), SENTOVA_UPPER_ROW(0x20), SENTOVA_UPPER_ROW(0x30),
    SENTOVA_UPPER_ROW(0x40), SENTOVA_UPPER_ROW(0x50), SENTOVA_UPPER_ROW(0x60), SENTOVA_UPPER_ROW(0x70),
    SENTOVA_UPPER_ROW(0x80), SENTOVA_UPPER_ROW(0x90), SENTOVA_UPPER_ROW(0xA0), SENTOVA_UPPER_ROW(0xB0),
    SENTOVA_UPPER_ROW(0xC0), SENTOVA_UPPER_ROW(0xD0), SENTOVA_UPPER_ROW(0xE0), SENTOVA_UPPER_ROW(0xF0),
#undef SENTOVA_UPPER_ROW
};
} // namespace detail

// Upper-cases each byte through the same table, so two names that equalsIgnoringCase calls equal
// fold to the same string.
std::string foldCase(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(toUpper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace cp1252
