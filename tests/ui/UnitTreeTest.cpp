#include "WindowDriving.h"
#include "WindowFixture.h"

#include "config/GUIControl.h"
#include "ui/HideablePages.h"

#include <QFile>
#include <QLabel>

namespace {

const QStringList kDeviceTabs{"Real-Time values", "Device Settings", "Search From Log"};
const QStringList kAlarmUnitTabs{"Alarm Unit Configuration"};

QStringList topLevelTexts(const QTreeView* tree) {
    return childTexts(tree);
}

// The texts of the children of the top-level node at row.
QStringList unitChildTexts(const QTreeView* tree, int row) {
    return childTexts(tree, tree->model()->index(row, 0));
}

// The tree fixture lists a.ini, "Alarm Unit.ini", b.ini (its second device
// has no DeviceName) and Hall.cfg, in the file system's order.
class UnitTreeTest : public WindowFixture {
protected:
    QString dataName() const override { return QStringLiteral("tree"); }

    void SetUp() override {
        WindowFixture::SetUp();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QModelIndex alarmUnitNode() const {
        const QAbstractItemModel* nodes = form->TreeView1->model();
        return nodes->index(nodes->rowCount() - 1, 0);
    }
    QString loadedDevice() const { return form->LabelDeviceSettingsDeviceName->text(); }
    QStringList tabs() const { return tabTitles(form->PageControl1); }
    QWidget* onView() const { return form->PageControl1->currentWidget(); }
};

TEST_F(UnitTreeTest, UnitsInListOrderWithTheirDevicesThenAlarmUnit) {
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
    const QTreeView* tree = form->TreeView1;
    EXPECT_EQ(topLevelTexts(tree), (QStringList{"a", "Alarm Unit", "b", "Hall", "Alarm Unit"}));
    EXPECT_EQ(unitChildTexts(tree, 0), (QStringList{"A1", "A2"}));
    EXPECT_EQ(unitChildTexts(tree, 1), (QStringList{"Siren"}));
    EXPECT_EQ(unitChildTexts(tree, 2), (QStringList{"B1", ""}));
    EXPECT_EQ(unitChildTexts(tree, 3), (QStringList{"Lamp"})); // read from Hall.cfg
    EXPECT_TRUE(unitChildTexts(tree, 4).isEmpty());
    for (int i = 0; i < tree->model()->rowCount(); ++i)
        EXPECT_FALSE(tree->isExpanded(tree->model()->index(i, 0))) << i;
    EXPECT_FALSE(tree->selectionModel()->hasSelection());
}

// Nodes show their names as they are, for display and edit alike, and can
// be selected but not edited.
TEST_F(UnitTreeTest, NodesShowTheirNamesAndCanBeSelectedOnly) {
    const QAbstractItemModel* nodes = form->TreeView1->model();
    const QModelIndex unit = nodes->index(0, 0);
    const QModelIndex device = nodes->index(1, 0, unit);
    EXPECT_EQ(device.data(Qt::DisplayRole).toString(), "A2");
    EXPECT_EQ(device.data(Qt::EditRole).toString(), "A2");
    EXPECT_FALSE(device.data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(device.parent(), unit);
    EXPECT_FALSE(unit.parent().isValid());
    EXPECT_EQ(nodes->rowCount(device), 0);
    EXPECT_FALSE(nodes->index(2, 0, unit).isValid());
    EXPECT_FALSE(nodes->index(0, 1, unit).isValid());
    EXPECT_EQ(nodes->flags(device), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(form->TreeView1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The tree reads only the device names; they are exactly the second of each
// five values that a full read of the unit's devices gives.
TEST_F(UnitTreeTest, DeviceNodesAreTheNamesAFullReadGives) {
    TGUIControl control;
    for (const std::string& file : control.ListUnitFiles()) {
        SCOPED_TRACE(file);
        const std::vector<std::string> devices = control.ReadUnitDevices(file);
        std::vector<std::string> names;
        for (size_t i = 1; i < devices.size(); i += 5)
            names.push_back(devices[i]);
        EXPECT_EQ(form->GetSubNodeNames(file), names);
        EXPECT_EQ(control.ReadDeviceNames(file), names);
    }
}

// Positions count all nodes depth first: a, A1, A2, Alarm Unit, Siren, b, B1,
// (empty), Hall, Lamp, Alarm Unit.
TEST_F(UnitTreeTest, CountSubItemsByDepthFirstPosition) {
    const struct {
        int index;
        int children;
    } cases[] = {{0, 2}, {1, 0}, {3, 1}, {4, 0}, {5, 2}, {7, 0}, {8, 1}, {10, 0}, {11, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(form->CountSubItems(c.index), c.children);
    }
}

TEST_F(UnitTreeTest, AlarmUnitAloneThenADeviceBringsTheLastDeviceTabIntoView) {
    clickNode(form->TreeView1, alarmUnitNode());
    EXPECT_EQ(tabs(), kAlarmUnitTabs);
    EXPECT_EQ(onView(), form->TabSheet5);
    clickNode(form->TreeView1, alarmUnitNode());
    EXPECT_EQ(tabs(), kAlarmUnitTabs);
    EXPECT_EQ(onView(), form->TabSheet5);

    clickDevice(*form, "a", "A1");
    EXPECT_EQ(tabs(), kDeviceTabs);
    EXPECT_EQ(onView(), form->TabSheet4);
    EXPECT_EQ(loadedDevice(), QStringLiteral("A1"));
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
}

TEST_F(UnitTreeTest, DeviceClickKeepsThePageTheOperatorChose) {
    for (QWidget* page : {form->TabSheet1, form->TabSheet2, form->TabSheet4}) {
        SCOPED_TRACE(page->objectName().toStdString());
        form->PageControl1->setCurrentWidget(page);
        clickDevice(*form, "b", "B1");
        EXPECT_EQ(tabs(), kDeviceTabs);
        EXPECT_EQ(onView(), page);
        EXPECT_EQ(loadedDevice(), QStringLiteral("B1"));
        form->LabelDeviceSettingsDeviceName->clear();
    }
}

TEST_F(UnitTreeTest, UnitNodeChangesNothing) {
    clickDevice(*form, "a", "A2");
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    clickUnit(*form, "b");
    EXPECT_EQ(tabs(), kDeviceTabs);
    EXPECT_EQ(onView(), form->TabSheet1);
    EXPECT_EQ(loadedDevice(), QStringLiteral("A2"));
    EXPECT_EQ(form->LabelDeviceSettingsUnitName->text(), QStringLiteral("a"));

    clickNode(form->TreeView1, alarmUnitNode());
    clickUnit(*form, "Hall");
    EXPECT_EQ(tabs(), kAlarmUnitTabs);
}

// A unit file named "Alarm Unit.ini" acts as the alarm unit node; one whose
// name differs in letter case is an ordinary unit. (One after the other: on
// Windows the two names are one file.)
TEST_F(UnitTreeTest, UnitNamedAlarmUnitMatchesExactly) {
    EXPECT_EQ(topLevelTexts(form->TreeView1),
              (QStringList{"a", "Alarm Unit", "b", "Hall", "Alarm Unit"}));
    clickUnit(*form, "Alarm Unit");
    EXPECT_EQ(tabs(), kAlarmUnitTabs);
    EXPECT_EQ(onView(), form->TabSheet5);

    form.reset();
    QFile exact(QStringLiteral("sentova/surveillanceunits/Alarm Unit.ini"));
    ASSERT_TRUE(exact.open(QIODevice::ReadOnly));
    const QByteArray content = exact.readAll();
    exact.close();
    ASSERT_TRUE(exact.remove());
    QFile lower(QStringLiteral("sentova/surveillanceunits/alarm unit.ini"));
    ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
    lower.write(content);
    lower.close();
    form = std::make_unique<TForm1>(about.get());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(topLevelTexts(form->TreeView1),
              (QStringList{"a", "alarm unit", "b", "Hall", "Alarm Unit"}));
    clickUnit(*form, "alarm unit");
    EXPECT_EQ(tabs(), kDeviceTabs);
}

// Every mouse click runs on the node selected then, also a click beside the
// nodes or on the node already selected; the keyboard moves the selection
// without loading.
TEST_F(UnitTreeTest, MouseClicksLoadTheSelectedNodeAndKeysLoadNothing) {
    QTreeView* tree = form->TreeView1;
    const QPoint besideNodes(10, tree->viewport()->height() - 5);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, besideNodes);
    EXPECT_EQ(tabs(), kDeviceTabs);
    EXPECT_EQ(loadedDevice(), QStringLiteral("Device Name"));

    clickDevice(*form, "a", "A1");
    EXPECT_EQ(loadedDevice(), QStringLiteral("A1"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->selectionModel()->selectedIndexes().value(0).data().toString(),
              QStringLiteral("A2"));
    EXPECT_EQ(loadedDevice(), QStringLiteral("A1"));

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, besideNodes);
    EXPECT_EQ(loadedDevice(), QStringLiteral("A2"));

    // A second click on the same device reads it again, dropping edits.
    form->EditDeviceCaptureInterval->setText(QStringLiteral("edited"));
    clickDevice(*form, "a", "A2");
    EXPECT_EQ(form->EditDeviceCaptureInterval->text(), QStringLiteral("0"));
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
}

// A click on blank space below the last node keeps the selected node
// highlighted and acts on it as any click does (the device is read again,
// edits dropped), so the highlight and the page always agree.
TEST_F(UnitTreeTest, BlankClickKeepsTheSelectedNode) {
    QTreeView* tree = form->TreeView1;
    clickDevice(*form, "a", "A1");
    const QString a1 = QStringLiteral("A1");
    const QModelIndex node = treeNode(tree, "a", &a1);
    const QPoint blank(10, tree->viewport()->height() - 5);
    ASSERT_FALSE(tree->indexAt(blank).isValid());

    typeInto(form->EditDeviceCaptureInterval, QStringLiteral("edited"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, blank);
    EXPECT_EQ(tree->selectionModel()->selectedIndexes(), QModelIndexList{node});
    EXPECT_EQ(tree->currentIndex(), node);
    EXPECT_EQ(form->focusWidget(), tree);
    EXPECT_EQ(loadedDevice(), a1);
    EXPECT_EQ(form->EditDeviceCaptureInterval->text(), QStringLiteral("0"));

    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, blank);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, blank);
    EXPECT_EQ(tree->selectionModel()->selectedIndexes(), QModelIndexList{node});
    EXPECT_EQ(loadedDevice(), a1);
    EXPECT_TRUE(failures.isEmpty()) << lines(failures);
}

} // namespace
