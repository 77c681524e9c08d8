// The errors the configuration store raises. what() is the message the
// application's failure handler shows, without a closing full stop.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A write that the file system refused: "Unable to write to <path>". The file
// is left as it was.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& path);
};

// A save that could not have the save lock in time, as another instance of
// the program held it all along: "Unable to write to <path>: ...; nothing was
// saved". Nothing was written.
class LockTimeoutError : public std::runtime_error {
public:
    explicit LockTimeoutError(const std::string& path);
};

// A count that had to be an integer was not: "'<text>' is not a valid integer value".
class IntegerConversionError : public std::runtime_error {
public:
    explicit IntegerConversionError(const std::string& text);
};

// A list position that does not exist: "List index out of bounds (<index>)".
class ListIndexError : public std::runtime_error {
public:
    explicit ListIndexError(int32_t index);
};

// A write for a device that no counted device section of the unit carries.
class UnknownDeviceError : public std::runtime_error {
public:
    UnknownDeviceError(const std::string& device, const std::string& unit);
};

// A write for a unit whose file is gone from the unit directory:
// "The unit file <path> does not exist; nothing was saved".
class MissingUnitFileError : public std::runtime_error {
public:
    explicit MissingUnitFileError(const std::string& path);
};

// Text that would change the file's structure (a line break or NUL byte) in
// a section name, key or value; nothing was written.
class InvalidTextError : public std::runtime_error {
public:
    explicit InvalidTextError(const std::string& key);
};
