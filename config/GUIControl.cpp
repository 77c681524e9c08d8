/*
 * Reads and writes the configuration files below the data root through one ProfileStore, turning
 * numbered INI sections into flat lists of strings and back. Each read asks the store for a parsed
 * document by path and walks its sections up to a count stored in the file, capped by
 * boundedCount. Each write opens a change on its file, checks every value for line breaks, writes
 * its keys and commits. A check that fails throws before anything is written. Unit file names must
 * be a single path component before any unit path is built from them.
 */
#include "config/GUIControl.h"

#include "config/ConfigErrors.h"
#include "config/ConfigNames.h"
#include "config/Cp1252.h"
#include "config/DirectoryOrder.h"
#include "config/IntegerText.h"

#include <algorithm>
#include <charconv>

namespace {

// Only lowers the count: a negative count stays negative, and loops over it run zero times.
int32_t boundedCount(int32_t count) { return std::min(count, TGUIControl::MaxSectionCount); }

// A section name with a number, "device12"; the start-up reads make tens of
// thousands of them.
std::string numbered(const char* prefix, int64_t number)
{
    // 24 characters hold any int64_t, since the longest is 20 with its sign. For example, "device"
    // and 12 give "device12".
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string name(prefix);
    name.append(digits, static_cast<size_t>(end - digits));
    return name;
}

std::string limitsSection(const std::string& deviceName, int64_t m)
{
    return deviceName + names::LimitsSectionInfix + std::to_string(m);
}

// A unit file name is one path component, so that no name can reach outside
// the unit directory; any other name reads as a missing file.
bool isSingleComponent(const std::string& name)
{
    // The characters to reject are built with an explicit length of 3, because a plain literal
    // would end at the NUL and leave it out of the set.
    return name != "." && name != ".." && name.find_first_of(std::string("\\/\0", 3)) == std::string::npos;
}

std::string unitFilePath(const std::string& unitFileName)
{
    return std::string(names::UnitDirectory) + "\\" + unitFileName;
}

// The alarm target file is named in three spellings (read, counted, written).
// On a disk that tells letter case apart, each spelling would reach the file
// of exactly that name where several case variants lie side by side, so a
// read could show another file than a save wrote. Every spelling of that
// file is therefore looked up as the writer's, the spelling a new file gets.
std::string asAlarmTargetFileWhereItIsOne(const std::string& path)
{
    // The folded name is computed once, on first use. Any path that folds to it, in whatever case,
    // is swapped for the writer's exact spelling.
    static const std::string written = cp1252::foldCase(names::AlarmTargetFileForWriting);
    return cp1252::foldCase(path) == written ? names::AlarmTargetFileForWriting : path;
}

int32_t storedEntryCount(const IniDocument& doc)
{
    // A missing key reads as "0", and text that is not an integer gives 0. Neither is capped, so
    // callers that loop use entryCount.
    return parseIntegerText(doc.readView(names::General, names::NumberOf, "0")).value_or(0);
}

// The count as loops use it.
int32_t entryCount(const IniDocument& doc) { return boundedCount(storedEntryCount(doc)); }

std::string findDeviceSection(const IniDocument& unit, const std::string& deviceName)
{
    std::string section;
    const int32_t count = entryCount(unit);
    // The loop never stops early, so a later match overwrites an earlier one. The result is the
    // last matching section, or the empty text when nothing matches.
    for (int32_t k = 0; k < count; ++k) {
        const std::string candidate = numbered(names::DeviceSectionForListing, k);
        if (unit.readView(candidate, names::DeviceName, "") == deviceName)
            section = candidate;
    }
    return section;
}

// The keys of an alarm target record, in record order, as they are written.
const char* const kTargetKeys[] = {names::TargetNumber, names::TargetNameForWriting, names::Email,
                                   names::Gsm};

// Refuses text that would add lines to the file, naming where it was meant to go.
void refuseLineBreaks(const std::string& text, const std::string& section, const char* key)
{
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw InvalidTextError(std::string(key) + " in [" + section + "]");
}

// Alarm-limit rows first to end - 1 of a device, five values each.
std::vector<std::string> limitRows(const IniDocument& unit, const std::string& deviceName,
                                   int32_t first, int32_t end)
{
    std::vector<std::string> limits;
    // A range that is empty or reversed reserves nothing and makes no rows, so first 3 and end 1
    // gives an empty list.
    limits.reserve(5 * static_cast<size_t>(std::max(end - first, 0)));
    for (int32_t m = first; m < end; ++m) {
        // Limit sections are named after deviceName, not after the device's section. For m from 0
        // to 2, three sections give 15 values.
        const auto section = unit.section(limitsSection(deviceName, m));
        limits.push_back(section.readString(names::Priority, "0"));
        limits.push_back(section.readString(names::StartTime, "0:00"));
        limits.push_back(section.readString(names::EndTimeForReading, "0:00"));
        limits.push_back(section.readString(names::MinLimitForReading, "0"));
        limits.push_back(section.readString(names::MaxLimitForReading, "0"));
    }
    return limits;
}

} // namespace

TGUIControl::TGUIControl(std::chrono::milliseconds saveLockWait)
    : store_(names::DataRoot, saveLockWait)
{
}

std::string TGUIControl::UnitNameFromFileName(const std::string& entryName) const
{
    if (entryName.size() < 4)
        return entryName;
    return entryName.substr(0, entryName.size() - 4);
}

std::string TGUIControl::FlagToBoolText(const std::string& flag) const
{
    return flag == "0" ? "false" : "true";
}

std::vector<std::string> TGUIControl::ListUnitFiles()
{
    auto entries = store_.listDirectory(names::UnitDirectory);
    if (!entries)
        return {};
    sortInDirectoryOrder(*entries);
    // UnitCount is never reset, so two calls that each list 3 entries leave it at 6.
    UnitCount += static_cast<int32_t>(entries->size());
    return std::move(*entries);
}

int32_t TGUIControl::ReadEntryCount(const std::string& pathBelowRoot) const
{
    return storedEntryCount(
        *store_.read(asAlarmTargetFileWhereItIsOne(names::DataRoot + pathBelowRoot)));
}

std::vector<std::string> TGUIControl::ReadPriority(int32_t n) const
{
    const auto file = store_.read(names::PriorityFile);
    const auto section = file->section(numbered(names::PrioritySection, n));
    return {
        section.readString(names::PriorityValue, "0"),
        FlagToBoolText(section.readString(names::UseSms, "0")),
        FlagToBoolText(section.readString(names::UseEmail, "0")),
        FlagToBoolText(section.readString(names::UseLocalDevice, "0")),
        section.readString(names::RepeatInterval, "0"),
        section.readString(names::PriorityTarget, "0"),
    };
}

std::vector<std::string> TGUIControl::ReadAlarmTarget(int32_t n) const
{
    const auto file = store_.read(asAlarmTargetFileWhereItIsOne(names::AlarmTargetFileForReading));
    // Index n reads section n+1, so n = 0 reads Target1. The sum is taken in int64_t, so n =
    // 2147483647 still names a section.
    const auto section = file->section(numbered(names::TargetSection, int64_t(n) + 1));
    return {
        section.readString(names::TargetNumber, "0"),
        section.readString(names::TargetNameForReading, ""),
        section.readString(names::Email, ""),
        section.readString(names::Gsm, ""),
    };
}

void TGUIControl::CheckAlarmTarget(const std::vector<std::string>& record,
                                   const std::string& count, int32_t n) const
{
    // An empty record or an empty first value passes unchecked, just as WriteAlarmTarget writes
    // nothing for them.
    if (record.empty() || record[0].empty())
        return;
    const std::string section = numbered(names::TargetSection, n);
    refuseLineBreaks(count, names::General, names::NumberOf);
    // A short record has only the values it holds checked. The missing one is left for
    // WriteAlarmTarget to report.
    for (size_t i = 0; i < 4 && i < record.size(); ++i)
        refuseLineBreaks(record[i], section, kTargetKeys[i]);
}

void TGUIControl::WriteAlarmTarget(const std::vector<std::string>& record,
                                   const std::string& count, int32_t n)
{
    if (record.empty())
        throw ListIndexError(0);
    if (record[0].empty())
        return;
    // All values are checked before the change is opened, so a line break throws before the lock
    // is taken or any key is written.
    CheckAlarmTarget(record, count, n);

    const std::string section = numbered(names::TargetSection, n);
    // The alarm target file is opened under the writer's spelling, which is the one reads are
    // redirected to.
    auto change = store_.change(names::AlarmTargetFileForWriting);
    // The count is never lowered: another desk may have stored and counted
    // entries beyond it since this one read the count it gives.
    const int32_t stored = storedEntryCount(change.document());
    const auto given = parseIntegerText(count);
    // With stored 5, a count of "7" is written but "3" is not, and neither is a count that does
    // not parse. When stored is 0 or below, any count is written.
    if (stored <= 0 || (given && *given >= stored))
        change.write(names::General, names::NumberOf, count);
    for (size_t i = 0; i < 4; ++i) {
        if (i >= record.size()) {
            // A short record still stores the keys before the missing value.
            store_.commit(change);
            throw ListIndexError(static_cast<int32_t>(i));
        }
        change.write(section, kTargetKeys[i], record[i]);
    }
    store_.commit(change);
}

std::vector<std::string> TGUIControl::ReadUnitDevices(const std::string& unitFileName) const
{
    if (!isSingleComponent(unitFileName))
        return {};
    const auto unit = store_.read(unitFilePath(unitFileName));
    const int32_t count = entryCount(*unit);
    std::vector<std::string> devices;
    // A negative count reserves nothing and the loop is skipped, so the result is empty.
    devices.reserve(5 * static_cast<size_t>(std::max(count, 0)));
    for (int32_t k = 0; k < count; ++k) {
        const auto section = unit->section(numbered(names::DeviceSectionForListing, k));
        const std::string sensor = section.readString(names::SensorId, "0");
        devices.push_back(sensor);
        devices.push_back(section.readString(names::DeviceName, ""));
        devices.push_back(section.readString(names::Type, ""));
        devices.push_back(section.readString(names::CaptionInterval, "0"));
        // The sensor ID is read once and pushed both first and fifth in each record.
        devices.push_back(sensor);
    }
    return devices;
}

std::vector<std::string> TGUIControl::ReadDeviceNames(const std::string& unitFileName) const
{
    if (!isSingleComponent(unitFileName))
        return {};
    const auto unit = store_.read(unitFilePath(unitFileName));
    const int32_t count = entryCount(*unit);
    std::vector<std::string> deviceNames;
    deviceNames.reserve(static_cast<size_t>(std::max(count, 0)));
    // As many sections are read as the capped count allows, so the names stay in the same order as
    // ReadUnitDevices lists them.
    for (const auto& section : unit->numberedSections(names::DeviceSectionForListing,
                                                      static_cast<size_t>(std::max(count, 0))))
        deviceNames.push_back(section.readString(names::DeviceName, ""));
    return deviceNames;
}

std::vector<std::string> TGUIControl::ReadDeviceRecord(const std::string& unitFileName,
                                                       const std::string& deviceName) const
{
    const auto unit = isSingleComponent(unitFileName) ? store_.read(unitFilePath(unitFileName))
                                                      : std::make_shared<const IniDocument>();
    const int32_t count = entryCount(*unit);
    // One section more than the count: Device0 to Device<NumberOf>.
    for (int64_t k = 0; k <= count; ++k) {
        const auto section = unit->section(numbered(names::DeviceSectionForRecord, k));
        // The stored name is compared without copying it. The values are copied only once a
        // section matches.
        if (section.readView(names::DeviceName, "") != deviceName)
            continue;
        const std::string name = section.readString(names::DeviceName, "");
        return {
            section.readString(names::SensorId, "0"),
            name,
            section.readString(names::Type, ""),
            name,
            section.readString(names::CaptionInterval, "0"),
            section.readString(names::AlarmModes, "0"),
        };
    }
    return {};
}

std::string TGUIControl::FindDeviceSection(const std::string& unitFileName,
                                           const std::string& deviceName) const
{
    if (!isSingleComponent(unitFileName))
        return "";
    return findDeviceSection(*store_.read(unitFilePath(unitFileName)), deviceName);
}

std::vector<std::string> TGUIControl::ReadAlarmLimits(const std::string& unitFileName,
                                                      const std::string& deviceName) const
{
    // Capping at the ceiling means only the device's own AlarmModes limits the rows.
    return ReadAlarmLimitsUpTo(unitFileName, deviceName, MaxSectionCount);
}

std::vector<std::string> TGUIControl::ReadAlarmLimitsUpTo(const std::string& unitFileName,
                                                          const std::string& deviceName,
                                                          int32_t maxRows,
                                                          int32_t* storedCount) const
{
    const auto unit = isSingleComponent(unitFileName) ? store_.read(unitFilePath(unitFileName))
                                                      : std::make_shared<const IniDocument>();
    const std::string deviceSection = findDeviceSection(*unit, deviceName);
    // When no device matches, AlarmModes is read from the section with the empty name. Its default
    // "0" gives no rows.
    const std::string modesText = unit->readString(deviceSection, names::AlarmModes, "0");
    const auto modes = parseIntegerText(modesText);
    if (!modes)
        throw IntegerConversionError(modesText);
    // The caller receives the raw value, even when it is negative or above the ceiling.
    if (storedCount)
        *storedCount = *modes;
    // AlarmModes 7 with maxRows 3 reads rows 0 to 2, which is 15 values, and reports 7.
    return limitRows(*unit, deviceName, 0, std::min(boundedCount(*modes), maxRows));
}

void TGUIControl::WriteAlarmLimits(const std::string& unitName, const std::string& deviceName,
                                   std::vector<std::string>& values, bool keepLaterRows)
{
    if (values.empty())
        throw ListIndexError(-1);
    // The extension is appended before the name is checked, so the check covers the whole file
    // name.
    const std::string unitFileName = unitName + names::UnitFileExtension;
    const std::string path = unitFilePath(unitFileName);
    if (!isSingleComponent(unitFileName))
        throw WriteError(ProfileStore::displayPath(path));

    auto change = store_.change(path);
    const std::string deviceSection = findDeviceSection(change.document(), deviceName);
    if (deviceSection.empty()) {
        // A device that is missing from a file that does exist is reported differently from a file
        // that does not exist.
        if (!change.fileExisted())
            throw MissingUnitFileError(ProfileStore::displayPath(path));
        throw UnknownDeviceError(deviceName, unitName);
    }
    if (keepLaterRows) {
        // Read under the save lock, so that rows another desk saved a moment
        // ago are kept too. A count that is not an integer holds none.
        const auto stored = parseIntegerText(
            change.document().readView(deviceSection, names::AlarmModes, "0"));
        // Eleven values make two given rows plus the interval. With stored 4, rows 2 and 3 are
        // inserted before the interval, growing values to 21. This happens before the checks
        // below, which can still throw.
        const auto given = static_cast<int32_t>((values.size() - 1) / 5);
        if (stored && *stored > given) {
            const auto later =
                limitRows(change.document(), deviceName, given, boundedCount(*stored));
            values.insert(values.end() - 1, later.begin(), later.end());
        }
    }

    // Incomplete rows are not counted: with 13 values there are 2 rows, and values 10 and 11 are
    // not written.
    const size_t rows = (values.size() - 1) / 5;
    refuseLineBreaks(values.back(), deviceSection, names::CaptionInterval);
    static const char* const keys[] = {names::Priority, names::StartTime, names::EndTimeForWriting,
                                       names::MinLimitForWriting, names::MaxLimitForWriting};
    for (size_t m = 0; m < rows; ++m) {
        const std::string section = limitsSection(deviceName, static_cast<int64_t>(m));
        // deviceName goes into every limit section name, so the name itself is checked too.
        refuseLineBreaks(section, section, "the section name");
        for (size_t c = 0; c < 5; ++c)
            refuseLineBreaks(values[5 * m + c], section, keys[c]);
    }

    // The interval is copied before pop_back removes it from the caller's vector.
    const std::string interval = values.back();
    values.pop_back();
    change.write(deviceSection, names::CaptionInterval, interval);
    // AlarmModes becomes the number of rows written. Limit sections past that number stay in the
    // file but are no longer counted.
    change.write(deviceSection, names::AlarmModes, std::to_string(rows));
    for (size_t m = 0; m < rows; ++m) {
        const std::string section = limitsSection(deviceName, static_cast<int64_t>(m));
        for (size_t c = 0; c < 5; ++c)
            change.write(section, keys[c], values[5 * m + c]);
    }
    // All the keys land together in one commit. Nothing reaches the file if an earlier step threw.
    store_.commit(change);
}
