#include "ui/SentovaMain.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

// Builds the tree: one node per unit file with its devices below, then
// "Alarm Unit". For now only the alarm unit node.
void TForm1::CreateTree(const std::vector<std::string>&) {
    TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Alarm Unit")}));
}

std::vector<std::string> TForm1::GetSubNodeNames(const std::string&) {
    return {};
}

void TForm1::TreeView1Click(QObject*) {}

int TForm1::CountSubItems(int) {
    return 0;
}
