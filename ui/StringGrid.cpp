#include "ui/StringGrid.h"

#include "ui/GridHeader.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// What a cell held when its editor opened, kept with the editor until it
// closes, so that Escape can put it back.
class EditStart : public QObject {
public:
    EditStart(QWidget* editor, const QModelIndex& cell)
        : QObject(editor), cell(cell), text(cell.data(Qt::EditRole).toString()) {}

    const QPersistentModelIndex cell;
    const QString text;
};

// Opens a line edit whose every keystroke goes straight into the model, so
// reading the grid never depends on the editor having been closed first.
class ImmediateCommitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        new EditStart(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            QPersistentModelIndex target(index);
            auto* model = const_cast<QAbstractItemModel*>(index.model());
            connect(line, &QLineEdit::textEdited, line, [model, target](const QString& text) {
                if (target.isValid())
                    model->setData(target, text, Qt::EditRole);
            });
        }
        return editor;
    }

    // The keystroke that changed the cell comes back here; the editor
    // already shows that text, and setting it again would move its cursor
    // to the end and drop its undo steps.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (line->text() == index.data(Qt::EditRole).toString())
                return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

} // namespace

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new QStandardItemModel(this)) {
    setHorizontalHeader(new GridHeader(this));
    setModel(model_);
    setItemDelegate(new ImmediateCommitDelegate(this));

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setShowGrid(true);
    // Tab and Shift+Tab go on to the next control; the arrow keys move
    // between cells.
    setTabKeyNavigation(false);

    // One cell or a rectangle of cells, picked with the mouse.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    setDefaultRowHeight(24);
    setDefaultColWidth(64);
    setColCount(5);
    setRowCount(5);
    setEditable(true);
}

int StringGrid::colCount() const {
    return model_->columnCount();
}

int StringGrid::rowCount() const {
    return model_->rowCount() + 1;
}

void StringGrid::setColCount(int columns) {
    const int old = model_->columnCount();
    model_->setColumnCount(qMax(0, columns));
    for (int c = old; c < model_->columnCount(); ++c)
        model_->setHorizontalHeaderItem(c, new QStandardItem(QString()));
}

void StringGrid::setRowCount(int rows) {
    model_->setRowCount(qMax(0, rows - 1));
}

int StringGrid::defaultColWidth() const {
    return horizontalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultColWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < colCount(); ++c)
        horizontalHeader()->resizeSection(c, width);
}

int StringGrid::defaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

bool StringGrid::isEditable() const {
    return editable_;
}

void StringGrid::setEditable(bool editable) {
    editable_ = editable;
    setEditTriggers(editable
                        ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed)
                        : QAbstractItemView::NoEditTriggers);
}

bool StringGrid::contains(int col, int row) const {
    return col >= 0 && col < colCount() && row >= 0 && row < rowCount();
}

QString StringGrid::cell(int col, int row) const {
    if (!contains(col, row))
        return QString();
    if (row == 0) {
        const QStandardItem* title = model_->horizontalHeaderItem(col);
        return title ? title->text() : QString();
    }
    return model_->data(model_->index(row - 1, col), Qt::EditRole).toString();
}

void StringGrid::setCell(int col, int row, const QString& text) {
    if (!contains(col, row))
        return;
    if (row == 0)
        model_->setHorizontalHeaderItem(col, new QStandardItem(text));
    else
        model_->setData(model_->index(row - 1, col), text, Qt::EditRole);
}

QColor StringGrid::gridLineColor() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

// Escape while a cell is edited (the delegate's RevertModelCache) puts back
// the text the cell had when the editor opened; the typed text had already
// reached the cell. Tab and Shift+Tab in an editor close it, keeping the
// text, and move on to the next or previous control, not to another cell.
void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        for (const QObject* child : editor->children()) {
            const auto* start = dynamic_cast<const EditStart*>(child);
            if (start && start->cell.isValid())
                model_->setData(start->cell, start->text, Qt::EditRole);
        }
    }
    const bool leave = hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}
