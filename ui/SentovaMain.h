// The main window: the tree of units and devices, the page control with the
// monitoring and configuration pages, the latest-alarms grid, the clock and
// the main menu.
//
// The whole layout lives in SentovaMain.ui; every named control of it is a
// member here under its object name. Construction builds the layout, starts
// the clock and runs FormCreate. Every handler runs inside the failure guard
// (FailureHandler.h): an error ends the handler and is shown, the window
// stays usable.
//
// Definitions are split by area: SentovaMain.cpp (construction, clock, menu),
// UnitTree.cpp, GridTransfer.cpp, DeviceSettingsPage.cpp, AlarmUnitPage.cpp.
#pragma once

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class HideablePages;
class ImageBox;
class RecordNavigator;
class StringGrid;
class UnitTreeModel;
class TGUIControl;

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QModelIndex;
class QTreeView;
class QWidget;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the layout, starts Timer1 and runs FormCreate. aboutWindow is
    // the window About2Click shows; it may be set later with setAboutWindow.
    explicit TForm1(QWidget* aboutWindow = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    void setAboutWindow(QWidget* aboutWindow);

    // The program's icon: the window's own, and the one the application
    // gives its other windows.
    static QIcon programIcon();

    // Start-up and main window.
    void FormCreate(QObject* Sender = nullptr);
    void Timer1Timer(QObject* Sender = nullptr);
    void Exit1Click(QObject* Sender = nullptr);
    void About2Click(QObject* Sender = nullptr);
    void CommunicationSettings1Click(QObject* Sender = nullptr);

    // Unit and device tree (UnitTree.cpp).
    void CreateTree(const std::vector<std::string>& unitFiles);
    std::vector<std::string> GetSubNodeNames(const std::string& unitFileName);
    void TreeView1Click(QObject* Sender = nullptr);
    int CountSubItems(int index);

    // Grid transfer helpers (GridTransfer.cpp). Values are Windows-1252 text.
    void PutValuesToStringGridTarget(StringGrid* grid, const std::vector<std::string>& values,
                                     int index);
    std::vector<std::string> GetValuesFromStringGrid(StringGrid* grid, int row);
    void ClearStringGrid(StringGrid* grid);
    std::string IntegerToBooleanString(int value);

    // Device settings page (DeviceSettingsPage.cpp).
    void DeviceAlarmLimits();
    void ChangeDeviceDatasToDeviceSettings(const QModelIndex& node);
    void PutAlarmLimitToStringGrid(const std::vector<std::string>& alarmLimits);
    void ButtonSaveDeviceSettingsClick(QObject* Sender = nullptr);

    // Alarm unit configuration page (AlarmUnitPage.cpp).
    void ShowPriorities();
    void ShowAlarmTargets();
    void ButtonAlarmUnitConfSaveClick(QObject* Sender = nullptr);
    void ButtonAlarmUntiConfCancelClick(QObject* Sender = nullptr);

    // Controls of the main window.
    QLabel* LabelDateAndTime;
    QTreeView* TreeView1;
    HideablePages* PageControl1;
    QLabel* Label1;
    StringGrid* StringGridLatestAlarms;
    QPushButton* Button1;

    // Menu and clock.
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* CommunicationSettings1;
    QAction* Exit1;
    QAction* Help1;
    QMenu* About1;
    QAction* About2;
    QTimer* Timer1;

    // Page "Real-Time values".
    QWidget* TabSheet1;
    QLabel* Label17;
    ImageBox* Image5;
    ImageBox* Image6;
    QLabel* Label20;
    QLabel* Label21;
    ImageBox* Image7;
    ImageBox* Image8;
    QLabel* Label18;
    QLabel* Label19;
    QLabel* Label22;
    QLabel* Label23;
    QLabel* Label26;
    QLabel* Label24;
    QLabel* Label25;
    QLabel* Label27;
    ImageBox* Image9;
    QPushButton* Button5;

    // Page "Device Settings".
    QWidget* TabSheet2;
    QLabel* LabelDeviceSettingsUnitName;
    QLabel* LabelDeviceSettingsDeviceName;
    QLabel* LabelDeviceType;
    QLabel* Label6;
    QLineEdit* EditDeviceCaptureInterval;
    QLabel* Label7;
    QLabel* Label8;
    StringGrid* StringGridDeviceAlarmLimits;
    QPushButton* ButtonSaveDeviceSettings;
    QPushButton* Button3;

    // Page "Search From Log".
    QWidget* TabSheet4;
    QLabel* Label9;
    QComboBox* ComboBox1;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label10;
    QLineEdit* Edit3;
    QLabel* Label11;
    QCheckBox* CheckBox1;
    QPushButton* Button4;
    QLabel* Label3;
    QLabel* Label2;
    ImageBox* Image1;
    ImageBox* Image2;
    QLabel* Label4;
    QLabel* Label5;
    ImageBox* Image3;
    ImageBox* Image4;
    QLabel* Label15;
    RecordNavigator* DBNavigator1;

    // Page "Alarm Unit Configuration".
    QWidget* TabSheet5;
    QLabel* Label28;
    StringGrid* StringGridPriorities;
    QLabel* Label29;
    StringGrid* StringGridAlarmTarget;
    QPushButton* ButtonAlarmUnitConfSave;
    QPushButton* ButtonAlarmUntiConfCancel;

private:
    // Connects the layout's events to their handlers, each behind the guard.
    void bindEvents();

    std::unique_ptr<Ui::TForm1> m_ui;
    // The configuration access component; created by FormCreate.
    std::unique_ptr<TGUIControl> Control;
    // The nodes TreeView1 shows; owned by it.
    UnitTreeModel* treeNodes_ = nullptr;
    QWidget* aboutWindow_ = nullptr;
    // Whether a load has named a device in the device page's labels; until
    // then they hold the page's captions, which name no device.
    bool deviceNamed_ = false;
};
