// How a value is found and read in a file's text: one row per rule of the
// profile functions.
#include "config/IniDocument.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

struct ReadCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    const char* expected; // "DEF" is the default passed in
};

const std::string kLong(3000, 'x');

// Each row's file is raw bytes. Rows with embedded NULs use the ""s literal, because building a
// std::string from a plain C string stops at the first NUL.
const ReadCase kReadCases[] = {
    {"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
    {"LF line ends", "[s]\nk=v\n", "s", "k", "v"},
    {"lone CR line ends", "[s]\rk=v\r", "s", "k", "v"},
    {"no final line break", "[s]\r\nk=v", "s", "k", "v"},
    {"white space around name and value", "[s]\r\n  k  =  v  \r\n", "s", "k", "v"},
    {"inner white space stays", "[s]\r\nkey 3 = v 3\r\n", "s", "key 3", "v 3"},
    {"tab, 0x1A and 0x0B are white space", "[s]\r\n\tk\x1A=\x0Bv\t\r\n", "s", "k", "v"},
    {"NBSP is not white space", "[s]\r\nk=\xA0v\r\n", "s", "k", "\xA0v"},
    {"empty value is empty, not default", "[s]\r\nk=\r\n", "s", "k", ""},
    {"blank value is empty", "[s]\r\nk=   \r\n", "s", "k", ""},
    {"missing key", "[s]\r\nk=v\r\n", "s", "x", "DEF"},
    {"missing section", "[s]\r\nk=v\r\n", "t", "k", "DEF"},
    {"empty file", "", "s", "k", "DEF"},
    {"section name trimmed", "[ s ]\r\nk=v\r\n", "s", "k", "v"},
    {"look-up names trimmed", "[s]\r\nk=v\r\n", " s ", " k ", "v"},
    {"header up to the last bracket", "[a]b]\r\nk=v\r\n", "a]b", "k", "v"},
    {"text after the header ignored", "[Junk]after\r\nk=v\r\n", "Junk", "k", "v"},
    {"line without closing bracket is no header", "[s]\r\n[t\r\nk=v\r\n", "s", "k", "v"},
    {"white space before the header", "  [s]\r\nk=v\r\n", "s", "k", "v"},
    {"section letter case ignored", "[DEVICE0]\r\nk=v\r\n", "device0", "k", "v"},
    {"key letter case ignored", "[s]\r\ndeviceName=v\r\n", "s", "DeviceName", "v"},
    {"Windows-1252 letters fold", "[\xC4RE]\r\n\xE9t\xE9=v\r\n", "\xE4re", "\xC9T\xC9", "v"},
    {"y diaeresis folds to its capital", "[\xFF]\r\nk=v\r\n", "\x9F", "k", "v"},
    {"multiplication sign does not fold", "[\xD7]\r\nk=v\r\n", "\xF7", "k", "DEF"},
    {"first duplicate section wins", "[s]\r\nk=1\r\n[s]\r\nk=2\r\nj=3\r\n", "s", "j", "DEF"},
    {"first duplicate key wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
    {"line without '=' hides a later key", "[s]\r\nk\r\nk=v\r\n", "s", "k", "DEF"},
    {"empty key name", "[s]\r\n=x\r\n", "s", "", "x"},
    {"comment line is a key", "[s]\r\n;c=1\r\n", "s", ";c", "1"},
    {"no inline comments", "[s]\r\nk=value ;note\r\n", "s", "k", "value ;note"},
    {"double quotes removed", "[s]\r\nk=\"v\"\r\n", "s", "k", "v"},
    {"single quotes removed", "[s]\r\nk='v'\r\n", "s", "k", "v"},
    {"only the outer pair", "[s]\r\nk=\"\"x\"\"\r\n", "s", "k", "\"x\""},
    {"inner quote stays", "[s]\r\nk=\"in\"side\"\r\n", "s", "k", "in\"side"},
    {"quoted blanks kept", "[s]\r\nk=\" spaced \"\r\n", "s", "k", " spaced "},
    {"unmatched quote stays", "[s]\r\nk=\"unmatched\r\n", "s", "k", "\"unmatched"},
    {"quotes inside stay", "[s]\r\nk=a\"b\"c\r\n", "s", "k", "a\"b\"c"},
    {"mixed quotes stay", "[s]\r\nk=\"mixed'\r\n", "s", "k", "\"mixed'"},
    {"lone quote stays", "[s]\r\nk=\"\r\n", "s", "k", "\""},
    {"names keep their quotes", "[s]\r\n\"k\"=v\r\n", "s", "\"k\"", "v"},
    {"NUL ends the value", "[s]\r\nk=ab\0cd\r\n"s, "s", "k", "ab"},
    {"empty section name is a section", "k=0\r\n[]\r\nk=1\r\n", "", "k", "1"},
    {"lines before the first header belong to no section", "k=0\r\n[s]\r\n", "", "k", "DEF"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[s]\r\nk=\xC3\xA4\xE2\x82\xAC\r\n", "s", "k", "\xE4\x80"},
    {"UTF-8 outside the code page", "\xEF\xBB\xBF[s]\r\nk=\xE4\xB8\xAD\r\n", "s", "k", "?"},
    {"no mark: bytes as they stand", "[s]\r\nk=\xC3\xA4\r\n", "s", "k", "\xC3\xA4"},
    {"UTF-16 LE byte-order mark", "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xE4\0"s, "s",
     "k", "\xE4"},
};

// Lets gtest print a row by its description instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueWindowsWould)
{
    const ReadCase& c = GetParam();
    // Each row builds its document from the raw bytes and reads one key, passing "DEF" as the
    // default.
    const IniDocument doc(c.file);
    EXPECT_EQ(doc.readString(c.section, c.key, "DEF"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, IniRead, ::testing::ValuesIn(kReadCases),
                         NameFromWhat());

TEST(IniReadLength, ValuesStopAt2047Characters)
{
    // The line lengths are chosen around the 2047-character limit: kLong is 3000 characters,
    // "exact" is exactly 2047, and the quoted value is longer than the limit.
    const IniDocument doc("[s]\r\nlong=" + kLong + "\r\nexact=" + std::string(2047, 'y') +
                          "\r\nquoted=\"" + kLong + "\"\r\n");
    EXPECT_EQ(doc.readString("s", "long", ""), kLong.substr(0, 2047));
    EXPECT_EQ(doc.readString("s", "exact", ""), std::string(2047, 'y'));
    // The quoted value comes back as 2047 'x' characters with neither quote.
    EXPECT_EQ(doc.readString("s", "quoted", ""), kLong.substr(0, 2047));
}

// The one-pass look-up of prefix0, prefix1, ... finds for every number the
// section that a look-up of that name finds, among headers that only nearly
// spell it.
TEST(IniReadNumberedSections, FindWhatEachLookUpFinds)
{
    // The headers nearly spell device0 to device4: blanks, a leading zero, trailing letters, a
    // sign, split prefixes, a number too large, and a NUL inside the brackets.
    const IniDocument doc(crlf("k=before any header\n"
                               "[device1]\nk=first 1\n"
                               "[DEVICE1]\nk=second 1\n"
                               "[ Device0 ]\nk=0 with blanks\n"
                               "[device02]\nk=leading zero\n"
                               "[device2x]\nk=trailing letter\n"
                               "[device-3]\nk=sign\n"
                               "[device]\nk=no number\n"
                               "[dev ice3]\nk=split prefix\n"
                               "[device\xC4]\nk=not a digit\n"
                               "[device5]\nk=beyond the count\n"
                               "[device99999999999999999999]\nk=huge\n"
                               "[device4\0]\nk=NUL ends the name\n"s));
    constexpr size_t kCount = 5;
    // Returns one section per number from 0 to count - 1, found in one pass instead of one look-up
    // per name.
    const auto sections = doc.numberedSections("device", kCount);
    ASSERT_EQ(sections.size(), kCount);
    for (size_t k = 0; k < kCount; ++k) {
        const std::string name = "device" + std::to_string(k);
        // Each entry must equal what a look-up by the exact name finds, including "DEF" where that
        // look-up finds nothing.
        EXPECT_EQ(sections[k].readView("k", "DEF"), doc.section(name).readView("k", "DEF"))
            << name;
    }
    // Of [device1] and [DEVICE1], the first one wins.
    EXPECT_EQ(sections[1].readView("k", ""), "first 1");
    // Neither [device02] nor [device2x] counts as device2.
    EXPECT_EQ(sections[2].readView("k", "DEF"), "DEF");
    // The name ends at the NUL, so "[device4\0]" counts as device4.
    EXPECT_EQ(sections[4].readView("k", ""), "NUL ends the name");
    EXPECT_TRUE(doc.numberedSections("device", 0).empty());
}

TEST(IniReadGarbage, BinaryBytesReadWithoutHarm)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    const IniDocument doc(garbage);
    EXPECT_EQ(doc.readString("general", "NumberOf", "0"), "0");
    // Parsing leaves the original bytes unchanged.
    EXPECT_EQ(doc.bytes(), garbage);
}

} // namespace
