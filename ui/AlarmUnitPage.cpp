#include "ui/SentovaMain.h"

void TForm1::ShowPriorities() {}

void TForm1::ShowAlarmTargets() {}

void TForm1::ButtonAlarmUnitConfSaveClick(QObject*) {}

void TForm1::ButtonAlarmUntiConfCancelClick(QObject*) {}
