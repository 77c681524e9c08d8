// Shared fixture of the configuration store tests: a fresh temporary working
// directory per test, and helpers to put files into it byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class WorkingDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes to a path relative to the working directory, creating
    // directories as needed.
    static void put(const std::string& path, const std::string& bytes);
    // The bytes of a file relative to the working directory ("<missing>" when absent).
    static std::string bytesOf(const std::string& path);
    static void makeDirectory(const std::string& path);
    // Removes every write permission bit; on Windows this sets the read-only attribute.
    static void makeReadOnly(const std::string& path);

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

// The worked example of a surveillance unit file: Room1.ini with the devices
// Temp1 (two alarm modes) and Door1 (none), CRLF line ends.
std::string roomOneUnitFile();

// A test name made of a table row's description (its field `what`): letters
// and digits kept, everything else '_'. For INSTANTIATE_TEST_SUITE_P.
std::string testNameOf(const char* description);
struct NameFromWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return testNameOf(info.param.what);
    }
};

// Text with Windows line endings, for readable fixtures: each '\n' becomes "\r\n".
std::string crlf(const std::string& text);
