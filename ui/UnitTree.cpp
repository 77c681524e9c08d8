#include "ui/SentovaMain.h"

#include "config/GUIControl.h"
#include "ui/HideablePages.h"
#include "ui/UnitTreeModel.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace {

const QString kAlarmUnitNode = QStringLiteral("Alarm Unit");

} // namespace

// One unit node per listed entry, in list order, each with its devices in
// file order, then "Alarm Unit". Visits the first UnitCount entries, which
// ListUnitFiles makes the whole list. The nodes go to the tree in one step,
// so a large installation costs one layout pass, not one per unit.
void TForm1::CreateTree(const std::vector<std::string>& unitFiles) {
    const size_t count =
        std::min(unitFiles.size(), static_cast<size_t>(std::max(0, Control->UnitCount)));
    std::vector<UnitTreeModel::Unit> units;
    units.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::string& fileName = unitFiles[i];
        units.push_back({Control->UnitNameFromFileName(fileName), GetSubNodeNames(fileName)});
    }
    units.push_back({kAlarmUnitNode.toStdString(), {}});
    treeNodes_->setUnits(std::move(units));
}

// The DeviceName of every counted device section, empty ones included: the
// second of each group of five that ReadUnitDevices returns, read alone.
std::vector<std::string> TForm1::GetSubNodeNames(const std::string& unitFileName) {
    return Control->ReadDeviceNames(unitFileName);
}

// Runs on every left click in the tree, on whatever node is selected then
// (the click has already moved the selection). Moving the selection with the
// keyboard doesn't come here. A top-level node named exactly "Alarm Unit"
// shows that page alone, whether it is the alarm unit node or a unit of that
// name; other unit nodes do nothing. A device node shows the three device
// tabs, hides the alarm unit tab and then loads the device, so the tabs are
// switched even when the load fails.
void TForm1::TreeView1Click(QObject*) {
    const QModelIndexList selected = TreeView1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex node = selected.first();
    if (!node.parent().isValid()) {
        if (node.data().toString() == kAlarmUnitNode) {
            PageControl1->hideTab(TabSheet1);
            PageControl1->hideTab(TabSheet2);
            PageControl1->hideTab(TabSheet4);
            PageControl1->showTab(TabSheet5);
        }
        return;
    }
    PageControl1->showTab(TabSheet1);
    PageControl1->showTab(TabSheet2);
    PageControl1->showTab(TabSheet4);
    PageControl1->hideTab(TabSheet5);
    ChangeDeviceDatasToDeviceSettings(node);
}

// Number of direct children of the node at position index of all nodes taken
// depth first from 0; 0 for a leaf and for a position beyond the last node.
int TForm1::CountSubItems(int index) {
    if (index < 0)
        return 0;
    for (int unit = 0; unit < treeNodes_->rowCount(); ++unit) {
        const int devices = treeNodes_->rowCount(treeNodes_->index(unit, 0));
        if (index == 0)
            return devices;
        if (index <= devices)
            return 0; // a device node
        index -= devices + 1;
    }
    return 0;
}
