// Any bytes as a configuration file: every look-up of the INI engine and
// every reader of TGUIControl must come back without a crash, a hang or a
// read out of bounds, and the engine must give the file's bytes back as read.
//
// Every input goes through the engine in memory: the look-ups by name and
// the numbered-section walks the readers make. Only a small, fixed share of
// inputs (see takesTheStorePath) is also written to files and read through
// TGUIControl, which costs far more than the rest: file system calls, and a
// parse per read, as a file just written is never served from the cache.
#include "config/ConfigErrors.h"
#include "config/GUIControl.h"
#include "config/IniDocument.h"
#include "config/IntegerText.h"

#include <algorithm>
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

// Every key of every name is read through the section's reader. The
// document's own reads, which find the section anew each time, are checked
// against it where the key has a value, and for the first key: their code
// adds only that look-up of the section.
void lookUpSection(const IniDocument& doc, std::string_view section,
                   const std::vector<std::string>& keys) {
    const auto reader = doc.section(section);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string_view key = keys[i];
        const std::string_view view = reader.readView(key, "DEF");
        check(view.size() <= IniDocument::MaxValueLength, "value longer than the limit");
        if (view == "DEF" && i > 0)
            continue;
        const auto stored = doc.storedValue(section, key);
        const std::string read = doc.readString(section, key, "DEF");
        check(read == view, "section reader and readString differ");
        check(doc.readView(section, key, "DEF") == view, "section reader and readView differ");
        if (!stored)
            check(read == "DEF", "missing value does not read as the default");
        else
            check(stored->find(read) != std::string_view::npos,
                  "read value is not part of the stored one");
    }
}

// Numbered sections as the readers walk them: the one-pass listing of
// prefix0..prefix<count - 1> must find what a look-up of each name finds.
const char* const kNumberedKeys[] = {"sensorID", "DeviceName", "Type", "CaptionInterval",
                                     "AlarmModes", "priority", "Starttime", "Target"};

void walkNumbered(const IniDocument& doc, const std::string& prefix, size_t count) {
    if (prefix.empty() || (prefix.back() >= '0' && prefix.back() <= '9'))
        return; // the listing's contract excludes a prefix ending in a digit
    const auto listed = doc.numberedSections(prefix, count);
    check(listed.size() == count, "numbered listing not of the asked count");
    std::string name = prefix;
    for (size_t k = 0; k < count; ++k) {
        name.resize(prefix.size());
        name += std::to_string(k);
        const auto one = doc.section(name);
        for (const char* key : kNumberedKeys)
            check(listed[k].readView(key, "\x01") == one.readView(key, "\x01"),
                  "numbered listing and section look-up differ");
    }
}

int32_t storedCount(const IniDocument& doc, std::string_view section, std::string_view key) {
    return parseIntegerText(doc.readView(section, key, "0")).value_or(0);
}

// A walk over numbered sections stops here in memory: enough to pass every
// branch of the listing, while a count in the millions would only spend the
// run's time on missing sections.
constexpr int32_t kMemoryWalk = 128;

size_t walkLength(int32_t count) {
    return static_cast<size_t>(std::clamp(count, 0, kMemoryWalk));
}

// The readers' walks over the document: the devices as counted, the rows of
// alarm limits of the device names found in the file and the input, each as
// many as the AlarmModes of the last counted device of that name, and the
// priority and alarm target sections.
void readInMemory(const IniDocument& doc, const std::vector<std::string>& names) {
    const size_t devices = walkLength(storedCount(doc, "general", "NumberOf"));
    walkNumbered(doc, "device", devices);
    walkNumbered(doc, "Device", devices + 1);
    walkNumbered(doc, "Priority", 3);
    walkNumbered(doc, "Target", 4);
    const auto listed = doc.numberedSections("device", devices);
    std::vector<std::string> deviceNames(names.begin(),
                                         names.begin() + std::min<size_t>(names.size(), 4));
    for (size_t k = 0; k < listed.size() && k < 4; ++k)
        deviceNames.push_back(listed[k].readString("DeviceName", ""));
    for (const std::string& device : deviceNames) {
        std::string_view modes = "0";
        for (const auto& section : listed)
            if (section.readView("DeviceName", "") == device)
                modes = section.readView("AlarmModes", "0");
        walkNumbered(doc, device + "Limits",
                     walkLength(parseIntegerText(modes).value_or(0)));
    }
}

// Whether this input also goes through files: about one in kStoreShare,
// chosen by a hash of all its bytes, so that a replay takes the same path,
// and the share stays the same however the corpus grows (a flag byte would
// be kept by most mutations of an input that took the file path, and such
// inputs would come to fill the corpus).
constexpr uint32_t kStoreShare = 32;

bool takesTheStorePath(std::string_view bytes) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : bytes)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash % kStoreShare == 0;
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

void readThroughTheStore(std::string_view bytes, const IniDocument& doc,
                         const std::vector<std::string>& names) {
    static WorkingDirectory directory;
    put("sentova/surveillanceunits/Unit.ini", bytes);
    put("sentova/config/priority.ini", bytes);
    put("sentova/config/alarmtarget.ini", bytes);

    TGUIControl control;
    check(control.ListUnitFiles().size() == 1, "unit file not listed once");
    check(control.ReadEntryCount("\\config\\priority.ini") ==
              storedCount(doc, "general", "NumberOf"),
          "the store's count differs from the document's");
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
    for (size_t i = 1; i < devices.size() && i < 5 * kMemoryWalk; i += 5)
        check(devices[i] == doc.readView("device" + std::to_string(i / 5), "DeviceName", ""),
              "the store's device name differs from the document's");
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
        lookUpSection(doc, section, names);

    readInMemory(doc, names);
    if (takesTheStorePath(bytes))
        readThroughTheStore(bytes, doc, names);
    return 0;
}
