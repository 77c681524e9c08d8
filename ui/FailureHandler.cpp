#include "ui/FailureHandler.h"

#include "config/Cp1252.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace failure {

namespace {

Sink& currentSink() {
    static Sink sink;
    return sink;
}

void showMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

std::string displayText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void reportFailure(std::string_view message) {
    const QString text = QString::fromStdString(cp1252::toUtf8(displayText(message)));
    if (currentSink())
        currentSink()(text);
    else
        showMessageBox(text);
}

bool runGuarded(const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
            return true;
        } catch (const std::exception& e) {
            reportFailure(e.what());
        } catch (...) {
            reportFailure("Unknown failure");
        }
    } catch (...) {
        // The report itself failed (out of memory); nothing more can be shown.
    }
    return false;
}

} // namespace failure
