// A synthetic installation for the benchmarks, written below a directory:
// sentova/surveillanceunits with `units` unit files of `devicesPerUnit`
// devices with `modesPerDevice` alarm modes each, one unit file
// "Large.ini" of `largeUnitDevices` devices, a priority file and an alarm
// target file. Files are written with CRLF line ends, as Windows writes them.
#pragma once

#include <string>

struct SyntheticInstallation {
    int units = 1000;
    int devicesPerUnit = 20;
    int modesPerDevice = 2;
    int largeUnitDevices = 1000;

    // Writes the installation below root (which must exist) and waits until
    // the files are old enough for the configuration store to cache them.
    void writeBelow(const std::string& root) const;

    // The text of one unit file.
    static std::string unitFile(int devices, int modes, int firstSensor);
    // The name of the last device of "Large.ini".
    std::string lastLargeDevice() const;
};

// The floor of any start on an installation in the working directory: lists
// the unit directory and reads and parses every file once.
void readAndParseEveryFileOnce();
