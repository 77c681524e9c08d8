#include "bench/SyntheticInstallation.h"

#include "config/FileSystem.h"
#include "config/IniDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string deviceName(int sensor) { return "Sensor" + std::to_string(sensor); }

} // namespace

std::string SyntheticInstallation::unitFile(int devices, int modes, int firstSensor)
{
    std::string text = "[general]\r\nNumberOf=" + std::to_string(devices) + "\r\n\r\n";
    for (int k = 0; k < devices; ++k) {
        const int sensor = firstSensor + k;
        text += "[device" + std::to_string(k) + "]\r\nsensorID=" + std::to_string(sensor) +
                "\r\nDeviceName=" + deviceName(sensor) + "\r\nType=Temperature\r\nCaptionInterval=60" +
                "\r\nAlarmModes=" + std::to_string(modes) + "\r\n\r\n";
    }
    for (int k = 0; k < devices; ++k) {
        for (int m = 0; m < modes; ++m) {
            text += "[" + deviceName(firstSensor + k) + "Limits" + std::to_string(m) +
                    "]\r\npriority=" + std::to_string(m + 1) +
                    "\r\nStarttime=7:00\r\nEndtime=18:00\r\nMinlimit=18\r\nMaxlimit=25\r\n\r\n";
        }
    }
    return text;
}

std::string SyntheticInstallation::lastLargeDevice() const
{
    return deviceName(1'000'000 + largeUnitDevices - 1);
}

void SyntheticInstallation::writeBelow(const std::string& root) const
{
    const fs::path units = fs::path(root) / "sentova" / "surveillanceunits";
    const fs::path config = fs::path(root) / "sentova" / "config";
    fs::create_directories(units);
    fs::create_directories(config);
    for (int u = 0; u < this->units; ++u)
        writeText(units / ("Unit" + std::to_string(u) + ".ini"),
                  unitFile(devicesPerUnit, modesPerDevice, u * devicesPerUnit));
    writeText(units / "Large.ini", unitFile(largeUnitDevices, modesPerDevice, 1'000'000));

    std::string priorities = "[general]\r\nNumberOf=5\r\n";
    for (int n = 0; n < 5; ++n)
        priorities += "[Priority" + std::to_string(n) + "]\r\nPriorityValue=" + std::to_string(n + 1) +
                      "\r\nUseSMS=1\r\nUseEmail=0\r\nUseLocalDevice=1\r\nRepeatInterval=10\r\nTarget=1\r\n";
    writeText(config / "priority.ini", priorities);
    std::string targets = "[general]\r\nNumberOf=3\r\n";
    for (int n = 1; n <= 3; ++n)
        targets += "[Target" + std::to_string(n) + "]\r\nTarget=" + std::to_string(n) +
                   "\r\nTargetName=Operator " + std::to_string(n) + "\r\nEmail=op" +
                   std::to_string(n) + "@example.com\r\nGSM=+35840000000" + std::to_string(n) + "\r\n";
    writeText(config / "AlarmTarget.Ini", targets);

    // The store trusts a cached file only once it was last changed more than
    // two seconds before it was read; an installation in use is older.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

void readAndParseEveryFileOnce()
{
    auto listing = filesystem::listDirectory("sentova/surveillanceunits");
    for (const auto& name : listing->names) {
        auto content = filesystem::readFile("sentova/surveillanceunits/" + name);
        IniDocument doc(std::move(content->bytes));
        benchmark::DoNotOptimize(doc);
    }
    for (const char* file : {"sentova/config/priority.ini", "sentova/config/AlarmTarget.Ini"}) {
        IniDocument doc(std::move(filesystem::readFile(file)->bytes));
        benchmark::DoNotOptimize(doc);
    }
}
