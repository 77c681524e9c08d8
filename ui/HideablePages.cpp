#include "ui/HideablePages.h"

HideablePages::HideablePages(QWidget* parent) : QTabWidget(parent) {}

void HideablePages::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    if (restoring_)
        return;
    // A page added from outside takes its place after the pages it follows
    // in the tab row now.
    QWidget* added = widget(index);
    if (placeOf(added) >= 0)
        return;
    int place = 0;
    if (index > 0)
        place = placeOf(widget(index - 1)) + 1;
    pages_.insert(place, Page{added, tabText(index), tabIcon(index), tabToolTip(index)});
}

int HideablePages::placeOf(QWidget* page) const {
    for (int i = 0; i < pages_.size(); ++i) {
        if (pages_[i].widget == page)
            return i;
    }
    return -1;
}

bool HideablePages::isTabShown(QWidget* page) const {
    return page && indexOf(page) >= 0;
}

QList<QWidget*> HideablePages::allPages() const {
    QList<QWidget*> all;
    for (const Page& p : pages_)
        all.append(p.widget);
    return all;
}

void HideablePages::hideTab(QWidget* page) {
    const int place = placeOf(page);
    const int index = indexOf(page);
    if (place < 0 || index < 0)
        return;
    // Keep what the tab looks like now, for when it comes back.
    pages_[place].text = tabText(index);
    pages_[place].icon = tabIcon(index);
    pages_[place].toolTip = tabToolTip(index);

    QWidget* onView = currentWidget();
    removeTab(index);
    if (count() == 0)
        return;
    if (onView == page)
        setCurrentIndex(qMin(index, count() - 1));
    else
        setCurrentWidget(onView);
}

void HideablePages::showTab(QWidget* page) {
    const int place = placeOf(page);
    if (place < 0 || indexOf(page) >= 0)
        return;
    // The tab goes after the shown tabs that come before it in the order.
    int index = 0;
    for (int i = 0; i < place; ++i) {
        if (indexOf(pages_[i].widget) >= 0)
            ++index;
    }
    QWidget* onView = count() > 0 ? currentWidget() : nullptr;
    const Page& p = pages_[place];
    restoring_ = true;
    insertTab(index, p.widget, p.icon, p.text);
    restoring_ = false;
    setTabToolTip(index, p.toolTip);
    setCurrentWidget(onView ? onView : page);
}
