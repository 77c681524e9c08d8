// Any bytes as a configuration file: every look-up of the INI engine and
// every reader of TGUIControl must come back without a crash, a hang or a
// read out of bounds, and the engine must give the file's bytes back as read.
#include "config/ConfigErrors.h"
#include "config/GUIControl.h"
#include "config/IniDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ini_read_fuzzer: %s\n", what);
        std::abort();
    }
}

// Names to look up, taken from the input itself: the text of the first
// lines up to '=' or between '[' and ']', as a parser would see them, and
// the same with letter case and white space changed a little.
std::vector<std::string> namesFrom(std::string_view bytes) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < bytes.size() && out.size() < 30) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            line = line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
        } else if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            out.emplace_back(line.substr(equals + 1)); // values serve as device names
            line = line.substr(0, equals);
        }
        out.emplace_back(line);
        std::string upper(line);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        out.push_back(" " + upper + "\t");
    }
    return out;
}

const char* const kFixedNames[] = {"",          "general",    "NumberOf", "device0",
                                   "Device1",   "DeviceName", "Target1",  "targetname",
                                   "Priority0", "AlarmModes", "s",        "k"};

void lookUp(const IniDocument& doc, std::string_view section, std::string_view key) {
    const auto stored = doc.storedValue(section, key);
    const std::string read = doc.readString(section, key, "DEF");
    const std::string_view view = doc.readView(section, key, "DEF");
    check(read == view, "readString and readView differ");
    check(read.size() <= IniDocument::MaxValueLength, "value longer than the limit");
    if (!stored)
        check(read == "DEF", "missing value does not read as the default");
    else
        check(stored->find(read) != std::string_view::npos,
              "read value is not part of the stored one");
}

// A working directory of our own, so that the store's files land there.
struct WorkingDirectory {
    WorkingDirectory() {
        std::string pattern = (fs::temp_directory_path() / "sentova-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "sentova" / "config");
        fs::create_directories(root / "sentova" / "surveillanceunits");
        fs::current_path(root);
    }
    ~WorkingDirectory() {
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

void put(const char* path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void readThroughTheStore(std::string_view bytes, const std::vector<std::string>& names) {
    static WorkingDirectory directory;
    put("sentova/surveillanceunits/Unit.ini", bytes);
    put("sentova/config/priority.ini", bytes);
    put("sentova/config/alarmtarget.ini", bytes);

    TGUIControl control;
    check(control.ListUnitFiles().size() == 1, "unit file not listed once");
    control.ReadEntryCount("\\config\\priority.ini");
    for (int32_t n = 0; n < 3; ++n) {
        check(control.ReadPriority(n).size() == 6, "priority record not of six values");
        check(control.ReadAlarmTarget(n).size() == 4, "alarm target record not of four values");
    }

    // The readers below walk the counted sections, up to MaxSectionCount of
    // them; the config tests show that ceiling. Here a count in the millions
    // would only spend the run's time on missing sections under the
    // sanitizers, so such files stop at the count.
    constexpr int32_t kWalkedCount = 1000;
    if (control.ReadEntryCount("\\surveillanceunits\\Unit.ini") > kWalkedCount)
        return;
    const std::vector<std::string> devices = control.ReadUnitDevices("Unit.ini");
    check(devices.size() % 5 == 0, "device list not in records of five");
    std::vector<std::string> deviceNames(names.begin(),
                                         names.begin() + std::min<size_t>(names.size(), 4));
    for (size_t i = 1; i < devices.size() && deviceNames.size() < 8; i += 5)
        deviceNames.push_back(devices[i]);
    for (const std::string& device : deviceNames) {
        const auto record = control.ReadDeviceRecord("Unit.ini", device);
        check(record.empty() || record.size() == 6, "device record not of six values");
        control.FindDeviceSection("Unit.ini", device);
        int32_t modes = 0;
        try {
            check(control.ReadAlarmLimitsUpTo("Unit.ini", device, 8, &modes).size() % 5 == 0,
                  "alarm limits not in rows of five");
            if (modes <= kWalkedCount)
                check(control.ReadAlarmLimits("Unit.ini", device).size() ==
                          5 * size_t(std::max(modes, 0)),
                      "alarm limits not five per counted mode");
        } catch (const IntegerConversionError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IniDocument doc(bytes);
    check(doc.bytes() == bytes, "bytes do not round-trip");
    const IniDocument copy = doc;
    check(copy.bytes() == bytes, "a copy's bytes differ");

    std::vector<std::string> names = namesFrom(bytes);
    for (const char* fixed : kFixedNames)
        names.emplace_back(fixed);
    for (const std::string& section : names)
        for (const std::string& key : names)
            lookUp(doc, section, key);

    readThroughTheStore(bytes, names);
    return 0;
}
