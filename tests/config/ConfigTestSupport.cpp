#include "tests/config/ConfigTestSupport.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace fs = std::filesystem;

void WorkingDirectoryTest::SetUp()
{
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "sentova-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::current_path(root_);
}

void WorkingDirectoryTest::TearDown()
{
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void WorkingDirectoryTest::put(const std::string& path, const std::string& bytes)
{
    const fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string WorkingDirectoryTest::bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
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
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
