#include "ui/UnitTreeModel.h"

#include "ui/TextCodec.h"

UnitTreeModel::UnitTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void UnitTreeModel::setUnits(std::vector<Unit> units) {
    beginResetModel();
    units_ = std::move(units);
    endResetModel();
}

QModelIndex UnitTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid()) {
        if (static_cast<size_t>(row) >= units_.size())
            return {};
        return createIndex(row, 0, kUnitNode);
    }
    if (parent.internalId() != kUnitNode || parent.column() != 0 ||
        static_cast<size_t>(parent.row()) >= units_.size() ||
        static_cast<size_t>(row) >= units_[static_cast<size_t>(parent.row())].devices.size())
        return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex UnitTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kUnitNode)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kUnitNode);
}

int UnitTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(units_.size());
    if (parent.internalId() != kUnitNode || parent.column() != 0)
        return 0;
    return static_cast<int>(units_[static_cast<size_t>(parent.row())].devices.size());
}

int UnitTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

const std::string* UnitTreeModel::textOf(const QModelIndex& node) const {
    if (!node.isValid() || node.model() != this)
        return nullptr;
    if (node.internalId() == kUnitNode)
        return &units_[static_cast<size_t>(node.row())].name;
    const Unit& unit = units_[static_cast<size_t>(node.internalId() - 1)];
    return &unit.devices[static_cast<size_t>(node.row())];
}

QVariant UnitTreeModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const std::string* text = textOf(index);
    return text ? QVariant(textcodec::fromFileText(*text)) : QVariant();
}

Qt::ItemFlags UnitTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
