// The paths, sections and keys of the configuration files, in one place.
// Paths are Windows paths relative to the working directory, spelled as the
// system names them; file names match without regard to letter case.
#pragma once

namespace names {

// Files and directories.
inline constexpr const char* DataRoot = ".\\sentova";
inline constexpr const char* UnitDirectory = ".\\sentova\\surveillanceunits";
inline constexpr const char* UnitDirectoryBelowRoot = "\\surveillanceunits\\";
inline constexpr const char* PriorityFile = ".\\sentova\\config\\priority.ini";
inline constexpr const char* AlarmTargetFileForReading = ".\\sentova\\config\\alarmtarget.ini";
inline constexpr const char* AlarmTargetFileForWriting = ".\\sentova\\config\\AlarmTarget.Ini";
inline constexpr const char* PriorityFileBelowRoot = "\\config\\priority.ini";
inline constexpr const char* AlarmTargetFileBelowRoot = "\\config\\AlarmTarget.ini";
inline constexpr const char* UnitFileExtension = ".ini";

// Every file: the count of its numbered sections.
inline constexpr const char* General = "general";
inline constexpr const char* NumberOf = "NumberOf";

// Surveillance unit files.
inline constexpr const char* DeviceSectionForListing = "device";  // device<k>
inline constexpr const char* DeviceSectionForRecord = "Device";   // Device<k>, the same sections
inline constexpr const char* LimitsSectionInfix = "Limits";       // <device name>Limits<m>
inline constexpr const char* SensorId = "sensorID";
inline constexpr const char* DeviceName = "DeviceName";
inline constexpr const char* Type = "Type";
inline constexpr const char* CaptionInterval = "CaptionInterval";
inline constexpr const char* AlarmModes = "AlarmModes";
inline constexpr const char* Priority = "priority";
inline constexpr const char* StartTime = "Starttime";
inline constexpr const char* EndTimeForReading = "Endtime";
inline constexpr const char* EndTimeForWriting = "endtime";
inline constexpr const char* MinLimitForReading = "Minlimit";
inline constexpr const char* MinLimitForWriting = "minlimit";
inline constexpr const char* MaxLimitForReading = "Maxlimit";
inline constexpr const char* MaxLimitForWriting = "maxlimit";

// Priority file.
inline constexpr const char* PrioritySection = "Priority";  // Priority<n>
inline constexpr const char* PriorityValue = "PriorityValue";
inline constexpr const char* UseSms = "UseSMS";
inline constexpr const char* UseEmail = "UseEmail";
inline constexpr const char* UseLocalDevice = "UseLocalDevice";
inline constexpr const char* RepeatInterval = "RepeatInterval";
inline constexpr const char* PriorityTarget = "Target";

// Alarm target file.
inline constexpr const char* TargetSection = "Target";  // Target<n>, from 1
inline constexpr const char* TargetNumber = "Target";
inline constexpr const char* TargetNameForReading = "targetname";
inline constexpr const char* TargetNameForWriting = "TargetName";
inline constexpr const char* Email = "Email";
inline constexpr const char* Gsm = "GSM";

} // namespace names
