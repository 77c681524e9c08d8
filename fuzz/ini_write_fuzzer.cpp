// A write into any file: the input is a section name, a key and a value, one
// per line, followed by the file's bytes. After the write the key reads back
// as the value, every other key reads as before, the file's other lines keep
// their bytes, and all of it holds again when the written bytes are read anew.
#include "config/Cp1252.h"
#include "config/IniDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ini_write_fuzzer: %s\n", what);
        std::abort();
    }
}

// White space as the profile functions know it.
bool isSpace(char c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A name as a look-up matches it: up to a NUL, trimmed.
std::string_view lookupName(std::string_view s) {
    return trim(s.substr(0, s.find('\0')));
}

// What a read of a written value returns: the value trimmed, without one
// pair of matching quotes around it, cut to the longest value a read gives.
std::string expectedRead(std::string_view value) {
    std::string_view v = trim(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, IniDocument::MaxValueLength));
}

bool refused(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Keys that no INI file can hold: a line "[x]=v" is a section header and
// "a=b=v" is the key "a", whoever writes them.
bool unholdableKey(std::string_view key) {
    while (!key.empty() && isSpace(key.front()))
        key.remove_prefix(1);
    return key.find('=') != std::string_view::npos || (!key.empty() && key.front() == '[');
}

// Section and key names that appear in the file, as a parser sees them; for
// UTF-16 files the low bytes of the units, which is all the seeds use.
std::vector<std::string> namesIn(std::string_view bytes) {
    std::string text;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += bytes[i];
    } else {
        text = std::string(bytes);
    }
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size() && out.size() < 48) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        line = trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos && close > 0)
                line = line.substr(1, close - 1);
        } else {
            line = line.substr(0, line.find('='));
        }
        out.emplace_back(line);
    }
    return out;
}

using Reads =
    std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>>;

Reads readAll(const IniDocument& doc, const std::vector<std::string>& names) {
    Reads out;
    for (const std::string& section : names)
        for (const std::string& key : names) {
            const auto stored = doc.storedValue(section, key);
            out.push_back(
                {{section, key}, stored ? std::optional<std::string>(*stored) : std::nullopt});
        }
    return out;
}

// Lines split after each LF, line break included.
std::vector<std::string_view> lines(std::string_view bytes) {
    std::vector<std::string_view> out;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const size_t n = end == std::string_view::npos ? bytes.size() : end + 1;
        out.push_back(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return out;
}

// A write rewrites one line, or inserts lines, and may give the line before
// them a line break: so at most one old line differs, and the others stand
// in the same order before and after the change.
void checkOtherLinesKept(std::string_view before, std::string_view after) {
    const auto a = lines(before);
    const auto b = lines(after);
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (prefix + suffix < a.size() && prefix + suffix < b.size() &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    check(prefix + suffix + 1 >= a.size(), "more than one line of the file changed");
}

void checkAfterWrite(const IniDocument& doc, const Reads& before, std::string_view section,
                     std::string_view key, const std::string& expected) {
    check(doc.readString(section, key, "\x01missing") == expected,
          "written value does not read back");
    for (const auto& [names, value] : before) {
        const bool same =
            cp1252::equalsIgnoringCase(lookupName(names.first), lookupName(section)) &&
            cp1252::equalsIgnoringCase(lookupName(names.second), lookupName(key));
        if (same)
            continue;
        const auto now = doc.storedValue(names.first, names.second);
        check(now.has_value() == value.has_value() && (!now || *now == *value),
              "another key reads differently after the write");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const size_t end = input.find('\n');
        if (end == std::string_view::npos)
            return 0;
        field = input.substr(0, end);
        input.remove_prefix(end + 1);
    }
    const auto [section, key, value] = fields;
    // The store refuses line breaks and NUL in names and values.
    if (refused(section) || refused(key) || refused(value) || unholdableKey(key))
        return -1;
    const std::string_view file = input;

    IniDocument doc(file);
    std::vector<std::string> names = namesIn(file);
    names.emplace_back(section);
    names.emplace_back(key);
    const Reads before = readAll(doc, names);

    doc.writeString(section, key, value);
    const std::string written = doc.bytes();
    const std::string expected = expectedRead(value);
    checkAfterWrite(doc, before, section, key, expected);
    const IniDocument reread(written);
    check(reread.bytes() == written, "written bytes do not round-trip");
    checkAfterWrite(reread, before, section, key, expected);
    if (file.substr(0, 2) != "\xFF\xFE")
        checkOtherLinesKept(file, written);

    // Writing the value as stored again changes nothing.
    const auto stored = reread.storedValue(section, key);
    check(stored.has_value(), "written key has no stored value");
    IniDocument again(written);
    check(!again.writeString(section, key, *stored),
          "writing the stored value again changed the file");
    check(again.bytes() == written, "writing the stored value again changed the bytes");
    return 0;
}
