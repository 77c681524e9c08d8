// The header row of a StringGrid, drawn by the grid itself in every style.
//
// Styles draw item-view headers their own way (the Windows styles as
// Windows' list headers: white, without a line below them). A grid's header
// row is a row of cells: each title cell is filled with the button-face
// colour, carries its title as the data cells do, and has a grid line of
// width 1, in the grid's own line colour, at its right and bottom edges, where
// the data cells have theirs. The part of the row beyond the last column
// shows the grid's background, as the area beyond the data cells does.
#pragma once

#include <QHeaderView>

class StringGrid;

class GridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GridHeader(StringGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    StringGrid* grid_;
};
