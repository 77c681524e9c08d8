// The one component through which the program reads and writes the
// installation's configuration files below the data root ".\sentova".
//
// Text is 8-bit Windows-1252, carried unchanged in std::string. A flat row
// list is a std::vector<std::string> of records of a fixed number of values;
// every list returned is new and belongs to the caller.
//
// Freshness: each operation opens the file it needs by name and sees the file
// as it is at that moment. Parsed files are cached between operations only
// while the file's identity, size and modification time are unchanged (see
// ProfileStore.h).
//
// Writes: all keys that one write operation stores land in the file together,
// by an atomic replace; a write that fails leaves the file as it was. Each
// write operation reads, changes and replaces its file under the save lock of
// the data root, which every instance of the program takes (see
// ProfileStore.h), so saves of two instances never undo one another. A write
// that can't have the lock within the wait given at construction throws
// LockTimeoutError and writes nothing.
//
// Errors are the exceptions of ConfigErrors.h, all std::runtime_error.
#pragma once

#include "config/ProfileStore.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class TGUIControl {
public:
    // Highest count that a loop over numbered sections ever visits. A
    // NumberOf or AlarmModes read from a file may be anything up to
    // 2147483647; loops stop at this ceiling, far above any installation,
    // so that no file can hang the program or exhaust its memory.
    static constexpr int32_t MaxSectionCount = 100000;

    // saveLockWait: the longest a write operation waits while another
    // instance is saving.
    explicit TGUIControl(std::chrono::milliseconds saveLockWait = ProfileStore::LockWaitLimit);

    // Number of entries ListUnitFiles has returned; 0 after construction.
    int32_t UnitCount = 0;

    // The entry name less its last four characters; a name shorter than four
    // characters comes back unchanged. Room1.ini -> Room1, abc -> abc.
    std::string UnitNameFromFileName(const std::string& entryName) const;

    // "false" for exactly "0", "true" for anything else, the empty text included.
    std::string FlagToBoolText(const std::string& flag) const;

    // Names of the entries (files and directories) of
    // ".\sentova\surveillanceunits\", in the order Windows' file system lists
    // them; adds one to UnitCount per name. Missing directory: empty list.
    std::vector<std::string> ListUnitFiles();

    // NumberOf of section general in ".\sentova" followed by pathBelowRoot
    // (which begins with a backslash), as stored: 0 when missing or not an
    // integer, never capped. Loops over entries stop at MaxSectionCount.
    int32_t ReadEntryCount(const std::string& pathBelowRoot) const;

    // Priority<n> of the priority file: PriorityValue, UseSMS, UseEmail,
    // UseLocalDevice (flags as "true"/"false"), RepeatInterval, Target.
    std::vector<std::string> ReadPriority(int32_t n) const;

    // Target<n+1> of the alarm target file: Target, targetname, Email, GSM.
    std::vector<std::string> ReadAlarmTarget(int32_t n) const;

    // Writes record (Target, TargetName, Email, GSM) as Target<n> and count as
    // NumberOf of the alarm target file, unless the file counts more entries
    // at that moment: the count is never lowered, so entries another instance
    // stored meanwhile stay counted. An empty first value writes nothing.
    // Throws WriteError ("Unable to write to %s") when the file cannot be
    // written, InvalidTextError for a line break or NUL in a value, and
    // ListIndexError after storing the keys before the first missing value
    // when the record holds fewer than four values.
    void WriteAlarmTarget(const std::vector<std::string>& record, const std::string& count,
                          int32_t n);

    // Throws the InvalidTextError that WriteAlarmTarget(record, count, n)
    // would throw, without writing anything, so that several records can be
    // checked before the first is written.
    void CheckAlarmTarget(const std::vector<std::string>& record, const std::string& count,
                          int32_t n) const;

    // Five values per counted device section device0..device<NumberOf-1>:
    // sensorID, DeviceName, Type, CaptionInterval, sensorID.
    std::vector<std::string> ReadUnitDevices(const std::string& unitFileName) const;

    // The DeviceName of every device section that ReadUnitDevices lists, in
    // its order: its second value of each five, without reading the others.
    std::vector<std::string> ReadDeviceNames(const std::string& unitFileName) const;

    // The first of Device0..Device<NumberOf> whose DeviceName equals
    // deviceName exactly: sensorID, DeviceName, Type, DeviceName,
    // CaptionInterval, AlarmModes. Empty list when none matches.
    std::vector<std::string> ReadDeviceRecord(const std::string& unitFileName,
                                              const std::string& deviceName) const;

    // "device<k>" for the last counted device section whose DeviceName equals
    // deviceName exactly, or the empty text.
    std::string FindDeviceSection(const std::string& unitFileName,
                                  const std::string& deviceName) const;

    // Five values per alarm mode: priority, Starttime, Endtime, Minlimit,
    // Maxlimit of <deviceName>Limits0.. as counted by the device's
    // AlarmModes. Throws IntegerConversionError ("'%s' is not a valid integer
    // value") when AlarmModes is not an integer.
    std::vector<std::string> ReadAlarmLimits(const std::string& unitFileName,
                                             const std::string& deviceName) const;

    // As ReadAlarmLimits, but reads at most maxRows rows (and counts no
    // further than the ceiling). Returns the rows read; the device's full
    // AlarmModes count goes to *storedCount when given.
    std::vector<std::string> ReadAlarmLimitsUpTo(const std::string& unitFileName,
                                                 const std::string& deviceName, int32_t maxRows,
                                                 int32_t* storedCount = nullptr) const;

    // Stores alarm-limit rows (five values each) and the trailing measurement
    // interval for one device of the unit file <unitName>.ini: CaptionInterval
    // and AlarmModes in its device section, one <deviceName>Limits<m> section
    // per complete row. Removes the trailing value from values.
    // With keepLaterRows, the device's stored rows after the given ones (as
    // many as its AlarmModes counts, up to the ceiling; none when that is not
    // an integer) are read from the file inside the same locked change and
    // stored after them, so that alarm modes a caller can't show, or that
    // another instance saved a moment ago, are kept.
    // Throws ListIndexError for an empty list, MissingUnitFileError when the
    // unit file does not exist and UnknownDeviceError
    // when no counted device section carries deviceName (nothing is written),
    // InvalidTextError for a line break or NUL, WriteError when the file
    // cannot be written.
    void WriteAlarmLimits(const std::string& unitName, const std::string& deviceName,
                          std::vector<std::string>& values, bool keepLaterRows = false);

private:
    mutable ProfileStore store_;
};
