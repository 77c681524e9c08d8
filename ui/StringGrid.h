// A grid of text cells with one fixed header row and no fixed column.
//
// Cells are addressed (column, row), both counted from 0. Row 0 is the
// header row: the program writes its titles, the user can't edit it, and it
// stays in place while the data rows scroll. Data rows are rows 1 to
// rowCount() - 1. Reading or writing a cell outside the grid is harmless: a
// read gives the empty text, a write is dropped without a trace and the grid
// keeps its shape.
//
// In an editable grid every change the user types into a cell is in the cell
// at once, so a cell still open for editing reads with the text typed so far.
// Escape while a cell is edited puts back the text the cell had when its
// editing began.
//
// Keyboard: the arrow keys move between cells; Tab and Shift+Tab leave the
// grid for the next or previous control, also from an open editor.
//
// The header row is drawn by the grid itself (GridHeader.h), the same in
// every style.
#pragma once

#include <QColor>
#include <QString>
#include <QTableView>

class QStandardItemModel;

class StringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int colCount READ colCount WRITE setColCount)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int defaultColWidth READ defaultColWidth WRITE setDefaultColWidth)
    Q_PROPERTY(int defaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)

public:
    explicit StringGrid(QWidget* parent = nullptr);

    // Number of columns.
    int colCount() const;
    // Number of rows, the header row included (at least 1).
    int rowCount() const;
    // Shape setters, meant for building the layout; the program never
    // changes a grid's shape while it runs. Cells that stay keep their text.
    void setColCount(int columns);
    void setRowCount(int rows);

    int defaultColWidth() const;
    void setDefaultColWidth(int width);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // Whether the user can type into the data cells.
    bool isEditable() const;
    void setEditable(bool editable);

    // The text of cell (col, row); the empty text outside the grid.
    QString cell(int col, int row) const;
    // Sets the text of cell (col, row); does nothing outside the grid.
    void setCell(int col, int row, const QString& text);

    // Whether (col, row) lies inside the grid.
    bool contains(int col, int row) const;

    // The colour of the lines between cells, as the style gives it.
    QColor gridLineColor() const;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QStandardItemModel* model_;
    bool editable_ = true;
};
