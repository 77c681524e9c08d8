#include "ui/SentovaMain.h"

#include "config/GUIControl.h"
#include "ui/ClockText.h"
#include "ui/FailureHandler.h"
#include "ui/HideablePages.h"
#include "ui/ImageBox.h"
#include "ui/RecordNavigator.h"
#include "ui/StoredPicture.h"
#include "ui/StringGrid.h"
#include "ui/UnitTreeModel.h"
#include "ui_SentovaMain.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <functional>

// The pictures live in resources of the static ui library; nothing else
// refers to them, so they are registered by hand (at file scope, outside any
// namespace, as the registration requires).
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
    Q_INIT_RESOURCE(storedpictures);
}

namespace {

// Place and outer size of the main window on the screen, and the frame that
// outer size includes (borders and caption of a common window frame; the
// menu bar lies inside the client area here).
constexpr int kLeft = 106;
constexpr int kTop = 118;
constexpr int kOuterWidth = 1036;
constexpr int kOuterHeight = 746;
constexpr int kFrameBorder = 4;
constexpr int kCaptionHeight = 22;

// Calls back on every left-button click inside the watched widget, on an
// item or not, as the tree's click event does. The selection has already
// moved when the button goes up.
class LeftClickFilter : public QObject {
public:
    LeftClickFilter(QObject* watched, std::function<void()> onClick)
        : QObject(watched), onClick_(std::move(onClick)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            onClick_();
        return false;
    }

private:
    std::function<void()> onClick_;
};

// Keeps the tree's selection when the mouse is pressed on blank space below
// the last node, as the platform's own tree does: such a click only puts the
// focus into the tree. The item view would clear the selection when the
// button goes up, leaving the page on a device no node is highlighted for.
// The tree's click handler still sees the click (LeftClickFilter).
class BlankClickKeepsSelection : public QObject {
public:
    explicit BlankClickKeepsSelection(QTreeView* tree) : QObject(tree), tree_(tree) {
        tree->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressedOnBlank_ = !tree_->indexAt(mousePosition(event)).isValid();
            if (pressedOnBlank_)
                tree_->setFocus(Qt::MouseFocusReason);
            return pressedOnBlank_;
        case QEvent::MouseButtonRelease: {
            const bool swallow = pressedOnBlank_;
            pressedOnBlank_ = false;
            return swallow;
        }
        default:
            return false;
        }
    }

private:
    static QPoint mousePosition(QEvent* event) {
        return static_cast<QMouseEvent*>(event)->position().toPoint();
    }

    QTreeView* tree_;
    bool pressedOnBlank_ = false;
};

} // namespace

TForm1::TForm1(QWidget* aboutWindow, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TForm1>()), aboutWindow_(aboutWindow) {
    registerPictures();
    m_ui->setupUi(this);
    setWindowIcon(programIcon());

    LabelDateAndTime = m_ui->LabelDateAndTime;
    TreeView1 = m_ui->TreeView1;
    treeNodes_ = new UnitTreeModel(TreeView1);
    TreeView1->setModel(treeNodes_);
    PageControl1 = m_ui->PageControl1;
    Label1 = m_ui->Label1;
    StringGridLatestAlarms = m_ui->StringGridLatestAlarms;
    Button1 = m_ui->Button1;
    MainMenu1 = m_ui->MainMenu1;
    File1 = m_ui->File1;
    CommunicationSettings1 = m_ui->CommunicationSettings1;
    Exit1 = m_ui->Exit1;
    Help1 = m_ui->Help1;
    About1 = m_ui->About1;
    About2 = m_ui->About2;
    TabSheet1 = m_ui->TabSheet1;
    Label17 = m_ui->Label17;
    Image5 = m_ui->Image5;
    Image6 = m_ui->Image6;
    Label20 = m_ui->Label20;
    Label21 = m_ui->Label21;
    Image7 = m_ui->Image7;
    Image8 = m_ui->Image8;
    Label18 = m_ui->Label18;
    Label19 = m_ui->Label19;
    Label22 = m_ui->Label22;
    Label23 = m_ui->Label23;
    Label26 = m_ui->Label26;
    Label24 = m_ui->Label24;
    Label25 = m_ui->Label25;
    Label27 = m_ui->Label27;
    Image9 = m_ui->Image9;
    Button5 = m_ui->Button5;
    TabSheet2 = m_ui->TabSheet2;
    LabelDeviceSettingsUnitName = m_ui->LabelDeviceSettingsUnitName;
    LabelDeviceSettingsDeviceName = m_ui->LabelDeviceSettingsDeviceName;
    LabelDeviceType = m_ui->LabelDeviceType;
    Label6 = m_ui->Label6;
    EditDeviceCaptureInterval = m_ui->EditDeviceCaptureInterval;
    Label7 = m_ui->Label7;
    Label8 = m_ui->Label8;
    StringGridDeviceAlarmLimits = m_ui->StringGridDeviceAlarmLimits;
    ButtonSaveDeviceSettings = m_ui->ButtonSaveDeviceSettings;
    Button3 = m_ui->Button3;
    TabSheet4 = m_ui->TabSheet4;
    Label9 = m_ui->Label9;
    ComboBox1 = m_ui->ComboBox1;
    Label12 = m_ui->Label12;
    Label13 = m_ui->Label13;
    Label14 = m_ui->Label14;
    Label10 = m_ui->Label10;
    Edit3 = m_ui->Edit3;
    Label11 = m_ui->Label11;
    CheckBox1 = m_ui->CheckBox1;
    Button4 = m_ui->Button4;
    Label3 = m_ui->Label3;
    Label2 = m_ui->Label2;
    Image1 = m_ui->Image1;
    Image2 = m_ui->Image2;
    Label4 = m_ui->Label4;
    Label5 = m_ui->Label5;
    Image3 = m_ui->Image3;
    Image4 = m_ui->Image4;
    Label15 = m_ui->Label15;
    DBNavigator1 = m_ui->DBNavigator1;
    TabSheet5 = m_ui->TabSheet5;
    Label28 = m_ui->Label28;
    StringGridPriorities = m_ui->StringGridPriorities;
    Label29 = m_ui->Label29;
    StringGridAlarmTarget = m_ui->StringGridAlarmTarget;
    ButtonAlarmUnitConfSave = m_ui->ButtonAlarmUnitConfSave;
    ButtonAlarmUntiConfCancel = m_ui->ButtonAlarmUntiConfCancel;

    setGeometry(kLeft, kTop, kOuterWidth - 2 * kFrameBorder,
                kOuterHeight - 2 * kFrameBorder - kCaptionHeight);
    move(kLeft, kTop);

    // The client area shows the button-highlight colour behind the controls,
    // also where the window is larger than the laid-out area.
    for (QWidget* area : {static_cast<QWidget*>(m_ui->canvas), m_ui->clientArea->viewport()}) {
        area->setBackgroundRole(QPalette::Light);
        area->setAutoFillBackground(true);
    }

    // Labels take the size of their text in the font at hand.
    for (QLabel* label : m_ui->canvas->findChildren<QLabel*>()) {
        if (!qobject_cast<ImageBox*>(label))
            label->adjustSize();
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // The first control of the Tab order has the focus when the window opens.
    TreeView1->setFocus(Qt::OtherFocusReason);

    bindEvents();
    Timer1->start();
    failure::runGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

QIcon TForm1::programIcon() {
    registerPictures();
    return QIcon(storedpicture::load(QStringLiteral(":/pictures/sentova.pixels")));
}

void TForm1::setAboutWindow(QWidget* aboutWindow) {
    aboutWindow_ = aboutWindow;
}

void TForm1::bindEvents() {
    using Handler = void (TForm1::*)(QObject*);
    auto guarded = [this](Handler handler, QObject* sender) {
        return [this, handler, sender] {
            failure::runGuarded([this, handler, sender] { (this->*handler)(sender); });
        };
    };
    connect(Timer1, &QTimer::timeout, this, guarded(&TForm1::Timer1Timer, Timer1));
    connect(Exit1, &QAction::triggered, this, guarded(&TForm1::Exit1Click, Exit1));
    connect(About2, &QAction::triggered, this, guarded(&TForm1::About2Click, About2));
    connect(CommunicationSettings1, &QAction::triggered, this,
            guarded(&TForm1::CommunicationSettings1Click, CommunicationSettings1));
    // Installed first, so it sees a release after the click handler has.
    new BlankClickKeepsSelection(TreeView1);
    new LeftClickFilter(TreeView1->viewport(), guarded(&TForm1::TreeView1Click, TreeView1));
    connect(ButtonSaveDeviceSettings, &QPushButton::clicked, this,
            guarded(&TForm1::ButtonSaveDeviceSettingsClick, ButtonSaveDeviceSettings));
    connect(ButtonAlarmUnitConfSave, &QPushButton::clicked, this,
            guarded(&TForm1::ButtonAlarmUnitConfSaveClick, ButtonAlarmUnitConfSave));
    connect(ButtonAlarmUntiConfCancel, &QPushButton::clicked, this,
            guarded(&TForm1::ButtonAlarmUntiConfCancelClick, ButtonAlarmUntiConfCancel));
}

// Builds the initial state in one pass; an error skips the remaining steps.
void TForm1::FormCreate(QObject*) {
    PageControl1->hideTab(TabSheet5);
    Control = std::make_unique<TGUIControl>();
    CreateTree(Control->ListUnitFiles());
    ShowPriorities();
    ShowAlarmTargets();
    DeviceAlarmLimits();
}

void TForm1::Timer1Timer(QObject*) {
    LabelDateAndTime->setText(clocktext::now());
    LabelDateAndTime->adjustSize();
}

// Closing the main window ends the program, the About window with it.
void TForm1::Exit1Click(QObject*) {
    close();
}

// One About window, modeless: shown if hidden, and brought to the front.
void TForm1::About2Click(QObject*) {
    if (!aboutWindow_)
        return;
    aboutWindow_->show();
    aboutWindow_->raise();
    aboutWindow_->activateWindow();
}

void TForm1::CommunicationSettings1Click(QObject*) {}
