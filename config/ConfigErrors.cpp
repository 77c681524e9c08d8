/*
 * Builds the what() message of each configuration-store exception from the path, text, index,
 * device, unit or key it is given; each constructor only composes that string and hands it to
 * std::runtime_error.
 */
#include "config/ConfigErrors.h"

WriteError::WriteError(const std::string& path) : std::runtime_error("Unable to write to " + path) {}

// Starts with the same words as WriteError's message and then adds why nothing was written.
LockTimeoutError::LockTimeoutError(const std::string& path)
    : std::runtime_error("Unable to write to " + path +
                         ": another instance of the program is saving and did not finish in "
                         "time; nothing was saved")
{
}

// The text is put between single quotes exactly as given, with no trimming or escaping.
IntegerConversionError::IntegerConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value")
{
}

// std::to_string prints the index in decimal with its sign, so -1 gives "List index out of bounds
// (-1)".
ListIndexError::ListIndexError(int32_t index)
    : std::runtime_error("List index out of bounds (" + std::to_string(index) + ")")
{
}

UnknownDeviceError::UnknownDeviceError(const std::string& device, const std::string& unit)
    : std::runtime_error("The device '" + device + "' is not one of the devices of unit '" + unit +
                         "'; nothing was saved")
{
}

MissingUnitFileError::MissingUnitFileError(const std::string& path)
    : std::runtime_error("The unit file " + path + " does not exist; nothing was saved")
{
}

// Only the key is named in the message, not the text that held the offending character.
InvalidTextError::InvalidTextError(const std::string& key)
    : std::runtime_error("The text for " + key +
                         " holds a line break or a NUL character, which the configuration file "
                         "cannot store; nothing was saved")
{
}
