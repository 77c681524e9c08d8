// Text between the configuration files (Windows-1252 bytes) and the widgets
// (Unicode). Every byte read shows as its Windows-1252 character and comes
// back unchanged; a typed character the code page cannot hold is refused.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// A character the files cannot store; the message names it.
class UnrepresentableTextError : public std::runtime_error {
public:
    explicit UnrepresentableTextError(const std::string& message) : std::runtime_error(message) {}
};

namespace textcodec {

// File text as shown on screen.
QString fromFileText(const std::string& text);

// Screen text as stored in a file. Throws UnrepresentableTextError naming the
// first character the code page cannot hold.
std::string toFileText(const QString& text);

} // namespace textcodec
