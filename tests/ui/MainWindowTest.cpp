#include "WindowDriving.h"
#include "WindowFixture.h"

#include "ui/HideablePages.h"
#include "ui/ImageBox.h"
#include "ui/RecordNavigator.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

const QStringList kStartTabs{"Real-Time values", "Device Settings", "Search From Log"};

// The window on the small installation and with no data root at all.
class StartTest : public WindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    QString dataName() const override { return QString::fromLatin1(GetParam()); }
};

TEST_P(StartTest, StateAfterStart) {
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sentova Alarm System"));
    EXPECT_EQ(tabTitles(form->PageControl1), kStartTabs);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    EXPECT_FALSE(form->PageControl1->isTabShown(form->TabSheet5));
    EXPECT_EQ(form->LabelDateAndTime->text(), QString());
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 1000);
    EXPECT_FALSE(about->isVisible());
}

INSTANTIATE_TEST_SUITE_P(DataRoots, StartTest, ::testing::Values("small", ""),
                         [](const auto& info) {
                             return std::string(*info.param ? info.param : "none");
                         });

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, WithoutDataRootTheTreeHoldsOnlyTheAlarmUnit) {
    // Runs on the small installation, so build one without a data root here.
    form.reset();
    QDir(QStringLiteral("sentova")).removeRecursively();
    form = std::make_unique<TForm1>(about.get());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(childTexts(form->TreeView1), QStringList{QStringLiteral("Alarm Unit")});
}

TEST_F(MainWindowTest, TickWritesDateSpaceTime) {
    // The tick as the clock delivers it, through the wiring of the window.
    ASSERT_TRUE(QMetaObject::invokeMethod(form->Timer1, "timeout"));
    const QString text = form->LabelDateAndTime->text();
    EXPECT_TRUE(text.startsWith(
        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + u' '))
        << text.toStdString();
    EXPECT_GE(form->LabelDateAndTime->width(), form->LabelDateAndTime->sizeHint().width());
}

TEST_F(MainWindowTest, AboutShowsTheOneWindowModeless) {
    form->show();
    form->About2->trigger();
    form->About2->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(form->isEnabled());
    int aboutWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        aboutWindows += qobject_cast<TFormAbout*>(w) && w->isVisible();
    EXPECT_EQ(aboutWindows, 1);

    about->close();
    EXPECT_FALSE(about->isVisible());
    form->About2->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
}

// Closing the main window ends the event loop even while About is open.
TEST_F(MainWindowTest, ExitEndsTheProgramWithAboutOpen) {
    form->show();
    form->About2->trigger();
    QTimer::singleShot(0, form.get(), [this] { form->Exit1->trigger(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    stuck.stop();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, HandlersWithNothingToDoChangeNothing) {
    form->show();
    const QStringList tabs = tabTitles(form->PageControl1);
    form->CommunicationSettings1->trigger();
    form->Help1->trigger();
    for (QPushButton* button : {form->Button1, form->Button3, form->Button4, form->Button5})
        button->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tabTitles(form->PageControl1), tabs);
    EXPECT_TRUE(failures.isEmpty());
    for (QToolButton* button : form->DBNavigator1->buttons())
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(form->DBNavigator1->buttons().size(), 5);
}

// The navigator's buttons, when its page is on view, show the style's icons
// for first, prior, next, last and cancel.
TEST_F(MainWindowTest, NavigatorButtonsShowTheStyleIcons) {
    form->show();
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    ASSERT_TRUE(form->DBNavigator1->isVisible());
    const QStyle::StandardPixmap kinds[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward,
                                            QStyle::SP_DialogCancelButton};
    const QList<QToolButton*> buttons = form->DBNavigator1->buttons();
    ASSERT_EQ(buttons.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i]->objectName().toStdString());
        const QIcon expected = form->DBNavigator1->style()->standardIcon(kinds[i]);
        ASSERT_FALSE(buttons[i]->icon().isNull());
        EXPECT_EQ(buttons[i]->icon().pixmap(16).toImage(), expected.pixmap(16).toImage());
        EXPECT_EQ(buttons[i]->icon().availableSizes(), expected.availableSizes());
    }
}

// The client area scrolls over the controls' extent; at the stored size both
// scroll bars show and "Clear" lies below the visible part.
TEST_F(MainWindowTest, ClientAreaScrolls) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* area = form->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->widget()->size(), QSize(1033, 808));
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    const QPoint clearTop = form->Button1->mapTo(area->viewport(), QPoint(0, 0));
    EXPECT_GE(clearTop.y(), area->viewport()->height());
}

// In a window larger than the laid-out area the client area is one colour,
// the button-highlight colour, inside the laid-out area and beyond it.
TEST_F(MainWindowTest, BackgroundIsOneColourBeyondTheLaidOutArea) {
    form->resize(1200, 1000);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* area = form->findChild<QScrollArea*>();
    ASSERT_GT(area->viewport()->width(), 1033 + 20);
    ASSERT_GT(area->viewport()->height(), 808 + 20);
    const QImage picture = area->viewport()->grab().toImage();
    const QColor highlight = form->palette().color(QPalette::Light);
    for (const QPoint& p : {QPoint(5, 500), QPoint(1033 + 10, 300), QPoint(300, 808 + 10),
                            QPoint(1033 + 10, 808 + 10)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(picture.pixelColor(p), highlight);
    }
}

TEST_F(MainWindowTest, MenuBar) {
    QStringList bar;
    for (QAction* a : form->MainMenu1->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"File", "Help", "About"}));
    EXPECT_EQ(form->File1->actions(), (QList<QAction*>{form->CommunicationSettings1, form->Exit1}));
    EXPECT_EQ(form->About1->actions(), (QList<QAction*>{form->About2}));
    EXPECT_EQ(form->Help1->menu(), nullptr);
    for (QAction* a : form->findChildren<QAction*>())
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
}

// Every named control of the layout: kind, place, size and text. Labels size
// themselves to their text in the font at hand, so only their place counts.
TEST_F(MainWindowTest, LayoutHoldsEveryNamedControl) {
    const struct {
        const char* name;
        const char* kind;
        int left, top, width, height; // width -1: sized to its text
        const char* text;
    } controls[] = {
        {"LabelDateAndTime", "QLabel", 16, 8, -1, -1, ""},
        {"TreeView1", "QTreeView", 16, 32, 153, 353, nullptr},
        {"PageControl1", "HideablePages", 176, 16, 857, 657, nullptr},
        {"Label1", "QLabel", 24, 600, -1, -1, "Latest Alarms"},
        {"StringGridLatestAlarms", "StringGrid", 32, 688, 529, 120, nullptr},
        {"Button1", "QPushButton", 728, 744, 51, 25, "Clear"},
        // Real-Time values
        {"Label17", "QLabel", 8, 8, -1, -1, "Surveillance Unit 1, Room 111"},
        {"Image5", "ImageBox", 8, 40, 320, 240, nullptr},
        {"Image6", "ImageBox", 352, 40, 320, 240, nullptr},
        {"Label20", "QLabel", 16, 304, -1, -1, "CameraID"},
        {"Label21", "QLabel", 352, 296, -1, -1, "CameraID"},
        {"Image7", "ImageBox", 16, 336, 320, 240, nullptr},
        {"Image8", "ImageBox", 352, 336, 320, 240, nullptr},
        {"Label18", "QLabel", 16, 584, -1, -1, "CameraID"},
        {"Label19", "QLabel", 352, 592, -1, -1, "CameraID"},
        {"Label22", "QLabel", 688, 8, -1, -1, "Sensor Values:"},
        {"Label23", "QLabel", 688, 40, -1, -1, "Temperature Sensor 1"},
        {"Label26", "QLabel", 824, 40, -1, -1, "21"},
        {"Label24", "QLabel", 688, 72, -1, -1, "Temperature Sensor 2"},
        {"Label25", "QLabel", 824, 72, -1, -1, "19"},
        {"Label27", "QLabel", 688, 104, -1, -1, "Moisture Sensor"},
        {"Image9", "ImageBox", 824, 104, 17, 17, nullptr},
        {"Button5", "QPushButton", 688, 152, 75, 25, "Refresh"},
        // Device Settings
        {"LabelDeviceSettingsUnitName", "QLabel", 8, 8, -1, -1, "Unit Name"},
        {"LabelDeviceSettingsDeviceName", "QLabel", 8, 32, -1, -1, "Device Name"},
        {"LabelDeviceType", "QLabel", 8, 56, -1, -1, "DeviceType"},
        {"Label6", "QLabel", 8, 96, -1, -1, "Measurement Interval"},
        {"EditDeviceCaptureInterval", "QLineEdit", 184, 96, 41, 21, ""},
        {"Label7", "QLabel", 232, 96, -1, -1, "seconds"},
        {"Label8", "QLabel", 24, 136, -1, -1, "Alarm Limits"},
        {"StringGridDeviceAlarmLimits", "StringGrid", 0, 160, 497, 120, nullptr},
        {"ButtonSaveDeviceSettings", "QPushButton", 8, 296, 121, 25, "Save new settings"},
        {"Button3", "QPushButton", 152, 296, 75, 25, "Cancel"},
        // Search From Log
        {"Label9", "QLabel", 8, 8, -1, -1, "Select device"},
        {"ComboBox1", "QComboBox", 8, 32, 105, 21, "ComboBox1"},
        {"Label12", "QLabel", 8, 64, -1, -1, "Date and time"},
        {"Label13", "QLabel", 120, 96, -1, -1, "(dd.mm)"},
        {"Label14", "QLabel", 120, 128, -1, -1, "(hh.mm)"},
        {"Label10", "QLabel", 8, 160, -1, -1, "tästä puuttuu teksti"},
        {"Edit3", "QLineEdit", 8, 184, 105, 21, "10"},
        {"Label11", "QLabel", 120, 184, -1, -1, "min"},
        {"CheckBox1", "QCheckBox", 8, 216, 97, 17, "Alarms only"},
        {"Button4", "QPushButton", 8, 248, 75, 25, "Search"},
        {"Label3", "QLabel", 192, 8, -1, -1, "CameraID"},
        {"Label2", "QLabel", 320, 8, -1, -1, "CameraID"},
        {"Image1", "ImageBox", 192, 24, 105, 105, nullptr},
        {"Image2", "ImageBox", 320, 24, 105, 105, nullptr},
        {"Label4", "QLabel", 192, 136, -1, -1, "CameraID"},
        {"Label5", "QLabel", 320, 136, -1, -1, "CameraID"},
        {"Image3", "ImageBox", 192, 152, 105, 105, nullptr},
        {"Image4", "ImageBox", 320, 152, 105, 105, nullptr},
        {"Label15", "QLabel", 192, 272, -1, -1, "19.11.2001 10.43:27"},
        {"DBNavigator1", "RecordNavigator", 192, 296, 225, 25, nullptr},
        // Alarm Unit Configuration
        {"Label28", "QLabel", 8, 16, -1, -1, "Priorities"},
        {"StringGridPriorities", "StringGrid", 8, 48, 537, 120, nullptr},
        {"Label29", "QLabel", 16, 184, -1, -1, "Alarm target"},
        {"StringGridAlarmTarget", "StringGrid", 8, 208, 521, 113, nullptr},
        {"ButtonAlarmUnitConfSave", "QPushButton", 8, 344, 97, 25, "Save"},
        {"ButtonAlarmUntiConfCancel", "QPushButton", 128, 344, 97, 25, "Cancel"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c.kind);
        EXPECT_EQ(w->pos(), QPoint(c.left, c.top));
        if (c.width >= 0) {
            EXPECT_EQ(w->size(), QSize(c.width, c.height));
        }
        if (!c.text)
            continue;
        const QString expected = QString::fromUtf8(c.text);
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            text = combo->currentText();
        EXPECT_EQ(text, expected);
    }

    // The pages in tab order, and the two edit boxes without a name.
    const QList<QWidget*> pages{form->TabSheet1, form->TabSheet2, form->TabSheet4, form->TabSheet5};
    EXPECT_EQ(form->PageControl1->allPages(), pages);
    EXPECT_EQ(
        form->TabSheet4->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->ComboBox1->isEditable());
    EXPECT_EQ(form->ComboBox1->count(), 0);
}

TEST_F(MainWindowTest, GridShapes) {
    const struct {
        StringGrid* grid;
        int columns, rows, columnWidth;
        bool editable;
        const char* family;
    } grids[] = {
        {form->StringGridDeviceAlarmLimits, 5, 4, 68, true, "MS Sans Serif"},
        {form->StringGridPriorities, 6, 6, 83, true, "Arial"},
        {form->StringGridAlarmTarget, 4, 4, 120, true, "MS Sans Serif"},
        {form->StringGridLatestAlarms, 5, 5, 100, false, "MS Sans Serif"},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString());
        EXPECT_EQ(g.grid->colCount(), g.columns);
        EXPECT_EQ(g.grid->rowCount(), g.rows);
        for (int c = 0; c < g.columns; ++c)
            EXPECT_EQ(g.grid->columnWidth(c), g.columnWidth);
        for (int r = 0; r + 1 < g.rows; ++r)
            EXPECT_EQ(g.grid->rowHeight(r), 24);
        EXPECT_EQ(g.grid->isEditable(), g.editable);
        EXPECT_EQ(g.grid->font().family(), QString::fromLatin1(g.family));
    }
    // The latest-alarms grid is never written, its header row included.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(form->StringGridLatestAlarms->cell(c, 0), QString());
}

// The four camera pictures differ; the four result boxes share one picture.
TEST_F(MainWindowTest, Pictures) {
    const QImage cameras[] = {form->Image5->pixmap().toImage(), form->Image6->pixmap().toImage(),
                              form->Image7->pixmap().toImage(), form->Image8->pixmap().toImage()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cameras[i].size(), QSize(320, 240));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(cameras[i], cameras[j]);
    }
    EXPECT_EQ(form->Image9->pixmap().size(), QSize(575, 419));
    const QImage result = form->Image1->pixmap().toImage();
    EXPECT_EQ(result.size(), QSize(73, 100));
    for (ImageBox* box : {form->Image2, form->Image3, form->Image4})
        EXPECT_EQ(box->pixmap().toImage(), result);
    for (ImageBox* box : form->findChildren<ImageBox*>()) {
        EXPECT_FALSE(box->hasScaledContents());
        EXPECT_EQ(box->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }

    // Bits per pixel as stored: BMP header offset 28, icon entry offset 12.
    auto bits = [](const char* path, int offset) {
        QFile f(QString::fromLatin1(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        const QByteArray data = f.readAll();
        return data.size() > offset + 1 ? uchar(data[offset]) | uchar(data[offset + 1]) << 8 : -1;
    };
    for (const char* camera : {":/pictures/camera1.bmp", ":/pictures/camera2.bmp",
                               ":/pictures/camera3.bmp", ":/pictures/camera4.bmp"})
        EXPECT_EQ(bits(camera, 28), 16) << camera;
    EXPECT_EQ(bits(":/pictures/moisture.bmp", 28), 24);
    EXPECT_EQ(bits(":/pictures/sentova.ico", 6 + 6), 4);
    EXPECT_EQ(QImage(QStringLiteral(":/pictures/sentova.ico")).size(), QSize(32, 32));
    EXPECT_FALSE(form->windowIcon().isNull());
}

} // namespace
