// The exact bytes a write produces: every byte outside the line it sets stays.
#include "config/IniDocument.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

// One write and the exact file it must produce. before and after are std::string so that cases
// built with the s suffix keep their embedded NUL bytes, while section, key and value are the C
// strings handed to writeString.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// The cases pin down the rules. A key line added to an LF file still ends in CRLF, and a new key
// goes after the section's last key, comment or value line, ahead of its trailing blank lines. A
// key line without '=' counts as the key, compared without regard to case. Lines before the first
// header belong to no section, so the empty section name gets its own "[]" header. In a UTF-8 file
// the one-byte value "\xF6" is stored as two bytes, and in a UTF-16 file "\xE4" becomes one
// two-byte unit.
const WriteCase kWriteCases[] = {
    {"new file", "", "App", "key", "value", "[App]\r\nkey=value\r\n"},
    {"new key after the last key", "[App1]\r\nkey1=a\r\n[App2]\r\nkey4=b\r\n", "App1", "key2", "c",
     "[App1]\r\nkey1=a\r\nkey2=c\r\n[App2]\r\nkey4=b\r\n"},
    {"new section at the end", "[App1]\r\nkey1=a\r\n", "App2", "key4", "b",
     "[App1]\r\nkey1=a\r\n[App2]\r\nkey4=b\r\n"},
    {"new section, no final line break", "[App1]\r\nkey1=a", "App2", "k", "b",
     "[App1]\r\nkey1=a\r\n[App2]\r\nk=b\r\n"},
    {"new key, no final line break", "[s]\r\na=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
    {"new key before trailing blank lines", "[s]\r\na=1\r\n\r\n\r\n[t]\r\n", "s", "b", "2",
     "[s]\r\na=1\r\nb=2\r\n\r\n\r\n[t]\r\n"},
    {"new key after a comment", "[s]\r\na=1\r\n; note\r\n\r\n", "s", "b", "2",
     "[s]\r\na=1\r\n; note\r\nb=2\r\n\r\n"},
    {"new key into an empty section", "[s]\r\n[t]\r\n", "s", "k", "v", "[s]\r\nk=v\r\n[t]\r\n"},
    {"LF file keeps its line ends", "[s]\na=1\n\n[t]\n", "s", "b", "2", "[s]\na=1\nb=2\r\n\n[t]\n"},
    {"overwrite keeps stored letter case", "[SeC]\r\nKeY=old\r\n", "sec", "key", "new",
     "[SeC]\r\nKeY=new\r\n"},
    {"overwrite rewrites only that line", "; head\r\n[s]\r\n  k =  old ;x \r\n\r\nz=1\n", "s", "k",
     "new", "; head\r\n[s]\r\nk=new\r\n\r\nz=1\n"},
    {"same value leaves every byte", "[s]\r\n k = v \r\n", "s", "k", "v", "[s]\r\n k = v \r\n"},
    {"leading white space of the value dropped, trailing kept", "", "s", "k", "  value ",
     "[s]\r\nk=value \r\n"},
    {"leading white space of the names dropped", "", " s", " k", "v", "[s]\r\nk=v\r\n"},
    {"quotes stored as given", "", "s", "k", "\"q\"", "[s]\r\nk=\"q\"\r\n"},
    {"line without '=' gets the value", "[s]\r\nk\r\n", "s", "K", "v", "[s]\r\nk=v\r\n"},
    {"first of duplicate sections written", "[s]\r\na=1\r\n[S]\r\nb=2\r\n", "s", "b", "3",
     "[s]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
    {"lines before the first header stay", "orphan\r\n[s]\r\n", "s", "k", "v",
     "orphan\r\n[s]\r\nk=v\r\n"},
    {"empty section name gets a header", "k=0\r\n", "", "k", "1", "k=0\r\n[]\r\nk=1\r\n"},
    {"NUL bytes elsewhere stay", "[s]\r\nn=a\0b\r\nk=1\r\n"s, "s", "k", "2",
     "[s]\r\nn=a\0b\r\nk=2\r\n"s},
    {"UTF-8 file stays UTF-8", "\xEF\xBB\xBF[s]\r\nk=\xC3\xA4\r\n", "s", "j", "\xF6",
     "\xEF\xBB\xBF[s]\r\nk=\xC3\xA4\r\nj=\xC3\xB6\r\n"},
    {"UTF-8 file keeps characters outside the code page", "\xEF\xBB\xBF[s]\r\nx=\xE4\xB8\xAD\r\nk=1\r\n",
     "s", "k", "2", "\xEF\xBB\xBF[s]\r\nx=\xE4\xB8\xAD\r\nk=2\r\n"},
    {"UTF-16 file stays UTF-16", "\xFF\xFE[\0s\0]\0\r\0\n\0"s, "s", "k", "\xE4",
     "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xE4\0\r\0\n\0"s},
};

// Without this, gtest would print a failing case's raw bytes; with it, only the case's description
// appears.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

// changed must be true exactly when the bytes differ. In the "same value" case, where the line
// already holds that value despite its spaces, it must be false.
TEST_P(IniWrite, ProducesTheBytesWindowsWould)
{
    const WriteCase& c = GetParam();
    IniDocument doc(c.before);
    const bool changed = doc.writeString(c.section, c.key, c.value);
    EXPECT_EQ(doc.bytes(), c.after);
    EXPECT_EQ(changed, c.before != c.after);
}

INSTANTIATE_TEST_SUITE_P(Rules, IniWrite, ::testing::ValuesIn(kWriteCases),
                         NameFromWhat());

// Section and key names match without regard to case: "A" writes into [a], and "Y" overwrites y.
// Section c does not exist, so the write to it adds a new section at the end.
TEST(IniWriteThenRead, EveryWrittenValueReadsBackAndOthersStay)
{
    IniDocument doc("[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    doc.writeString("A", "z", "3");
    doc.writeString("c", "w", "4");
    doc.writeString("b", "Y", "5");
    EXPECT_EQ(doc.readString("a", "x", ""), "1");
    EXPECT_EQ(doc.readString("a", "z", ""), "3");
    EXPECT_EQ(doc.readString("b", "y", ""), "5");
    EXPECT_EQ(doc.readString("c", "w", ""), "4");
    // The document written out parses to the same values.
    const IniDocument again(doc.bytes());
    EXPECT_EQ(again.readString("a", "z", ""), "3");
    EXPECT_EQ(again.readString("c", "w", ""), "4");
}

} // namespace
