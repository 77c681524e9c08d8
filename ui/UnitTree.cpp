#include "ui/SentovaMain.h"

#include "config/GUIControl.h"
#include "ui/HideablePages.h"
#include "ui/TextCodec.h"

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

using textcodec::fromFileText;

namespace {

const QString kAlarmUnitNode = QStringLiteral("Alarm Unit");

// A node that holds its one text itself. setText() would store it in lists
// of columns and roles that QTreeWidgetItem makes for every node, the most
// part of making a node; a large installation's tree has tens of thousands.
// A change of the text goes to QTreeWidgetItem, which then keeps it and
// tells the view as usual.
class TextNode : public QTreeWidgetItem {
public:
    explicit TextNode(QString text) : text_(std::move(text)) {}

    QVariant data(int column, int role) const override {
        if (!handedOver_ && column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return text_;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override {
        if (!handedOver_ && column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            handedOver_ = true;
            text_ = QString();
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QString text_;
    bool handedOver_ = false;
};

QTreeWidgetItem* textNode(const std::string& fileText) {
    return new TextNode(fromFileText(fileText));
}

// The node at position index of all nodes taken depth first, or nullptr;
// index counts down as nodes are passed.
QTreeWidgetItem* nodeAt(QTreeWidgetItem* node, int& index) {
    if (index-- == 0)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QTreeWidgetItem* found = nodeAt(node->child(i), index))
            return found;
    }
    return nullptr;
}

} // namespace

// One unit node per listed entry, in list order, each with its devices in
// file order, then "Alarm Unit". Visits the first UnitCount entries, which
// ListUnitFiles makes the whole list. The nodes are added in one step, so a
// large installation costs one layout pass, not one per unit.
void TForm1::CreateTree(const std::vector<std::string>& unitFiles) {
    const size_t units =
        std::min(unitFiles.size(), static_cast<size_t>(std::max(0, Control->UnitCount)));
    QList<QTreeWidgetItem*> topLevel;
    topLevel.reserve(static_cast<qsizetype>(units) + 1);
    for (size_t i = 0; i < units; ++i) {
        const std::string& fileName = unitFiles[i];
        QTreeWidgetItem* unit = textNode(Control->UnitNameFromFileName(fileName));
        QList<QTreeWidgetItem*> devices;
        for (const std::string& device : GetSubNodeNames(fileName))
            devices.append(textNode(device));
        unit->addChildren(devices);
        topLevel.append(unit);
    }
    topLevel.append(new QTreeWidgetItem(QStringList{kAlarmUnitNode}));
    TreeView1->addTopLevelItems(topLevel);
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
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* node = selected.first();
    if (!node->parent()) {
        if (node->text(0) == kAlarmUnitNode) {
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
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* node = nodeAt(TreeView1->topLevelItem(i), index))
            return node->childCount();
    }
    return 0;
}
