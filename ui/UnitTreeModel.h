// The content of the unit and device tree: one node per unit, in list order,
// each with its device nodes in file order. Names are kept as the files hold
// them (Windows-1252 text) and become screen text only when the view asks for
// a node's text, which it does for the nodes it draws. So the tree of a large
// installation, tens of thousands of nodes, costs little more than its names:
// one item object per node, as a QTreeWidget keeps, was most of its start.
//
// Nodes are shown, not edited: they can be selected and are enabled, and
// their text is the same for the display and the edit role.
#pragma once

#include <QAbstractItemModel>

#include <string>
#include <vector>

class UnitTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    struct Unit {
        std::string name;                 // the node's text
        std::vector<std::string> devices; // the texts of its child nodes
    };

    explicit UnitTreeModel(QObject* parent = nullptr);

    // Replaces every node.
    void setUnits(std::vector<Unit> units);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // A device node's internal id is its unit's row plus one; a unit's is 0.
    static constexpr quintptr kUnitNode = 0;

    const std::string* textOf(const QModelIndex& node) const;

    std::vector<Unit> units_;
};
