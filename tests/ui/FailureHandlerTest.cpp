#include "ui/FailureHandler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A full stop is appended when the last byte sorts after '.', bytes compared
// unsigned.
TEST(FailureHandler, FullStopRule) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"List index out of bounds (2)", "List index out of bounds (2)"},
        {"Unable to write to .\\sentova\\config\\AlarmTarget.Ini",
         "Unable to write to .\\sentova\\config\\AlarmTarget.Ini."},
        {"Already stopped.", "Already stopped."},
        {"ends in slash/", "ends in slash/."},
        {"ends in digit 7", "ends in digit 7."},
        {"ends in dash -", "ends in dash -"},
        {"ends in blank ", "ends in blank "},
        {"ends in bang!", "ends in bang!"},
        {"''", "''"},
        {"ends in a-umlaut \xE4", "ends in a-umlaut \xE4."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure::displayText(c.message), c.shown);
    }
}

class FailureSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = failure::setSink([this](const QString& text) { shown.append(text); });
    }
    void TearDown() override { failure::setSink(previous); }

    failure::Sink previous;
    QStringList shown;
};

// The message reaches the one place as Unicode: the configuration store's
// messages are Windows-1252.
TEST_F(FailureSinkTest, GuardEndsTheHandlerAndReportsItsMessage) {
    bool finished = false;
    const bool ran = failure::runGuarded([&] {
        throw std::runtime_error("'5\xB0' is not a valid integer value");
        finished = true;
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(finished);
    EXPECT_EQ(shown, QStringList{QString::fromUtf8("'5°' is not a valid integer value.")});
}

TEST_F(FailureSinkTest, NothingReportedWhenTheHandlerSucceeds) {
    EXPECT_TRUE(failure::runGuarded([] {}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(FailureSinkTest, AnythingThrownIsCaught) {
    EXPECT_FALSE(failure::runGuarded([] { throw 42; }));
    EXPECT_EQ(shown.size(), 1);
}

} // namespace
