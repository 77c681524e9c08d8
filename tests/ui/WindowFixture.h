// A fresh main window on a private copy of a data tree from tests/data/ui.
//
// The working directory is a temporary directory holding the copy (the data
// root ".\sentova" is relative), failure messages are collected in
// `failures` instead of showing a message box, and the window is built anew
// for each test.
#pragma once

#include "app/About.h"
#include "ui/FailureHandler.h"
#include "ui/SentovaMain.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Copies the tree tests/data/ui/<name> into dir (nothing for an empty name).
void copyTestData(const QString& name, const QString& dir);

class WindowFixture : public ::testing::Test {
protected:
    // The data tree the window starts on; empty: no data root at all.
    virtual QString dataName() const { return QStringLiteral("small"); }

    void SetUp() override;
    void TearDown() override;

    QTemporaryDir dir;
    QString previousDir;
    QStringList failures;
    failure::Sink previousSink;
    std::unique_ptr<TFormAbout> about;
    std::unique_ptr<TForm1> form;
};

// "Unable to write to <file>." as the failure handler shows it, for a file
// below the data root ("config/AlarmTarget.Ini"), written with the platform's
// separator: ./sentova/config/… on Linux, .\sentova\config\… on Windows.
QString unableToWriteMessage(const QString& pathBelowDataRoot);

// The titles of the tabs shown, left to right.
QStringList tabTitles(const QTabWidget* pages);
