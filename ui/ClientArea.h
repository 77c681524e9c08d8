// The main window's client area: it scrolls over the laid-out controls and
// leads the keyboard focus through them in the window's Tab order.
//
// The Tab order is a list of control names (tabChain). A page control in the
// list stands for its tab row and is followed by the controls of its pages,
// page by page; only the controls of the page on view can take the focus,
// as only they are visible. Tab moves the focus to the next control in the
// list that can take it (visible, enabled, accepting focus by Tab), after
// the last back to the first; Shift+Tab moves the other way. A control holds
// the focus for everything inside it, so Tab from a grid's open editor goes
// on from the grid. The control that gets the focus is scrolled into view,
// all of it as far as it fits.
#pragma once

#include <QScrollArea>
#include <QStringList>

class ClientArea : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QStringList tabChain READ tabChain WRITE setTabChain)

public:
    explicit ClientArea(QWidget* parent = nullptr);

    QStringList tabChain() const;
    void setTabChain(const QStringList& names);

    // The controls of the Tab order that exist, in order.
    QList<QWidget*> tabChainWidgets() const;

    // Scrolls so that the whole of control shows, as far as it fits.
    void scrollIntoView(QWidget* control);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QStringList tabChain_;
};
