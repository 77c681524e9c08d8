// The application's one place for failures raised in event handlers.
//
// Every handler of the main window runs inside runGuarded(): an exception
// ends that handler there, its message goes to reportFailure(), and control
// returns to the event loop. No exception ever leaves a handler into the
// toolkit's code.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace failure {

// The text shown for a failure message: the message with a full stop
// appended when its last byte sorts after '.' (compared as unsigned bytes,
// so any letter or digit, and every byte above 127, gets one). An empty
// message stays empty.
std::string displayText(std::string_view message);

// Receives the text that would be shown. The default shows it in a message
// box with a stop icon and an OK button, titled with the application's title.
using Sink = std::function<void(const QString& text)>;

// Replaces where failure texts go; an empty sink restores the message box.
// Returns the sink it replaced (empty when the message box was in place).
Sink setSink(Sink sink);

// Shows message (Windows-1252 text, as the configuration store raises it).
void reportFailure(std::string_view message);

// Runs handler; a std::exception (or anything else thrown) that escapes it
// is reported and swallowed. Returns whether the handler ran to its end.
bool runGuarded(const std::function<void()>& handler) noexcept;

} // namespace failure
