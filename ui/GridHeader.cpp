#include "ui/GridHeader.h"

#include "ui/StringGrid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

GridHeader::GridHeader(StringGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

void GridHeader::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), grid_->viewport()->palette().color(QPalette::Base));
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical),
                         viewport()->height());
        if (!rect.intersects(event->rect()))
            continue;
        painter.save();
        paintSection(&painter, rect, logical);
        painter.restore();
    }
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->fillRect(rect, palette().color(QPalette::Button));

    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1;
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString()
                                  : QString();
    painter->setPen(palette().color(QPalette::WindowText));
    painter->setFont(font());
    // The title stands where a data cell's text stands, clipped to its cell.
    const QRect textRect = rect.adjusted(margin, 0, -margin - 1, -1);
    painter->setClipRect(textRect);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->setClipping(false);

    painter->setPen(QPen(grid_->gridLineColor(), 1));
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}
