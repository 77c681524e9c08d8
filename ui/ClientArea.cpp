#include "ui/ClientArea.h"

namespace {

// Whether Tab can put the focus on w now. A control whose focus goes to a
// part of it (a page control to its tab row) takes it as that part does.
bool takesTabFocus(const QWidget* w) {
    const QWidget* target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    return (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
           target->isEnabled() && w->isVisibleTo(w->window());
}

} // namespace

ClientArea::ClientArea(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
}

QStringList ClientArea::tabChain() const {
    return tabChain_;
}

void ClientArea::setTabChain(const QStringList& names) {
    tabChain_ = names;
}

QList<QWidget*> ClientArea::tabChainWidgets() const {
    QList<QWidget*> widgets;
    for (const QString& name : tabChain_) {
        if (auto* w = findChild<QWidget*>(name))
            widgets.append(w);
    }
    return widgets;
}

bool ClientArea::focusNextPrevChild(bool next) {
    const QList<QWidget*> chain = tabChainWidgets();
    QWidget* focus = window()->focusWidget();

    // The control that holds the focus: the innermost one of the list that
    // is or contains the focus widget (a page's button, not its page control).
    int at = -1;
    for (int i = 0; i < chain.size(); ++i) {
        QWidget* w = chain[i];
        if (focus && (w == focus || w->isAncestorOf(focus)) &&
            (at < 0 || chain[at]->isAncestorOf(w)))
            at = i;
    }
    if (at < 0)
        return QScrollArea::focusNextPrevChild(next);

    const int n = static_cast<int>(chain.size());
    for (int step = 1; step <= n; ++step) {
        QWidget* candidate = chain[((at + (next ? step : -step)) % n + n) % n];
        if (!takesTabFocus(candidate))
            continue;
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (QWidget* now = window()->focusWidget())
            scrollIntoView(now);
        return true;
    }
    return true;
}

void ClientArea::scrollIntoView(QWidget* control) {
    if (!widget() || !widget()->isAncestorOf(control))
        return;
    const QRect place(control->mapTo(widget(), QPoint(0, 0)), control->size());
    // The far corner first, then the near one, which wins where the control
    // is larger than the visible part.
    ensureVisible(place.x() + place.width(), place.y() + place.height(), 0, 0);
    ensureVisible(place.x(), place.y(), 0, 0);
}
