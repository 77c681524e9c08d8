/*
 * Gives each test its own fresh temporary working directory and returns to the previous one
 * afterwards. Every relative path the helpers take resolves inside that directory, so SetUp must
 * have run first. put and bytesOf use binary streams, so line ends pass through unchanged on every
 * platform. crlf, roomOneUnitFile and testNameOf build fixtures and test names.
 */
#include "tests/config/ConfigTestSupport.h"

#include <cstdio>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

void WorkingDirectoryTest::SetUp()
{
    previous_ = fs::current_path();
    // A new directory of a random name, as mkdtemp makes (which Windows lacks).
    std::random_device random;
    std::uniform_int_distribution<unsigned long long> pick;
    // create_directory returns false when the name already exists, so a clash just draws another
    // name; after 100 clashes root_ stays empty and the assertion below fails the test.
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        char name[40];
        // The 64-bit random value is written as 16 zero-padded hex digits.
        std::snprintf(name, sizeof name, "sentova-test-%016llx", pick(random));
        const fs::path candidate = fs::temp_directory_path() / name;
        if (fs::create_directory(candidate))
            root_ = candidate;
    }
    ASSERT_FALSE(root_.empty());
    fs::current_path(root_);
}

void WorkingDirectoryTest::TearDown()
{
    // Leaves the test directory before removing it, so the tree being removed is not the working
    // directory.
    fs::current_path(previous_);
    std::error_code ignored;
    // Windows deletes no read-only file, and POSIX lists no directory
    // without permissions: give everything back first.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The error_code overloads keep TearDown from throwing on entries it cannot reach; nofollow
    // changes a link itself, not its target.
    for (fs::recursive_directory_iterator it(root_, ignored), end; it != end; it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all,
                        fs::perm_options::add | fs::perm_options::nofollow, ignored);
    fs::remove_all(root_, ignored);
}

void WorkingDirectoryTest::put(const std::string& path, const std::string& bytes)
{
    const fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    // trunc replaces any earlier contents entirely.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string WorkingDirectoryTest::bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Also returned when the file exists but cannot be opened.
    if (!in)
        return "<missing>";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WorkingDirectoryTest::makeDirectory(const std::string& path) { fs::create_directories(path); }

void WorkingDirectoryTest::makeReadOnly(const std::string& path)
{
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // "a\nb" becomes "a\r\nb"; a "\r\n" already in the text becomes "\r\r\n".
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string roomOneUnitFile()
{
    return crlf(R"([general]
NumberOf=2

[device0]
sensorID=11
DeviceName=Temp1
Type=Temperature
CaptionInterval=60
AlarmModes=2

[device1]
sensorID=12
DeviceName=Door1
Type=Contact
CaptionInterval=5
AlarmModes=0

[Temp1Limits0]
priority=1
Starttime=7:00
Endtime=18:00
Minlimit=18
Maxlimit=25

[Temp1Limits1]
priority=2
Starttime=18:00
Endtime=7:00
Minlimit=12
Maxlimit=30
)");
}

std::string testNameOf(const char* description)
{
    std::string name;
    // The cast keeps bytes above 0x7F valid for isalnum; "1601, the first tick" becomes
    // "1601__the_first_tick".
    for (const char* p = description; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}
