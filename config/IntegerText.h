// The integer rule of the configuration files (NumberOf, AlarmModes).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The integer the whole text forms, or nothing. Accepted: a decimal integer
// with an optional sign ('+' only before decimal digits) in the range of a
// signed 32-bit integer, leading zeros allowed; or a hexadecimal integer
// after "$", "0x", "0X", "x" or "X" whose value fits in 32 bits, taken as
// the bit pattern of a signed integer ("$FFFFFFFF" is -1). Callers pass the
// value as read, already trimmed and unquoted; white space makes it invalid.
std::optional<int32_t> parseIntegerText(std::string_view text);
