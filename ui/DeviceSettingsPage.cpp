#include "ui/SentovaMain.h"

void TForm1::DeviceAlarmLimits() {}

void TForm1::ChangeDeviceDatasToDeviceSettings(QTreeWidgetItem*) {}

void TForm1::PutAlarmLimitToStringGrid(const std::vector<std::string>&) {}

void TForm1::ButtonSaveDeviceSettingsClick(QObject*) {}
