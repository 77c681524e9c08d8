// A page control whose tabs can be hidden and shown again one by one.
//
// Every page added to it keeps its place in the order in which it was added:
// a tab shown again returns to that place among the tabs shown. Which page is
// on view follows three rules:
//  - hiding the tab of the page on view brings into view the page whose tab
//    then stands at the same position in the tab row; if none stands there,
//    the page of the last tab; if the row is empty, no page;
//  - hiding any other tab leaves the page on view unchanged;
//  - showing a tab leaves the page on view unchanged, except that a tab
//    shown into an empty tab row comes into view.
// Showing a tab that is shown, or hiding one that is hidden, changes nothing.
#pragma once

#include <QIcon>
#include <QList>
#include <QTabWidget>

class HideablePages : public QTabWidget {
    Q_OBJECT

public:
    explicit HideablePages(QWidget* parent = nullptr);

    // Takes the tab of page out of the tab row. Ignores pages it doesn't hold.
    void hideTab(QWidget* page);
    // Puts the tab of page back at its place. Ignores pages it doesn't hold.
    void showTab(QWidget* page);
    // Whether the tab of page stands in the tab row.
    bool isTabShown(QWidget* page) const;

    // Every page ever added, shown or hidden, in tab order.
    QList<QWidget*> allPages() const;

protected:
    void tabInserted(int index) override;

private:
    struct Page {
        QWidget* widget;
        QString text;
        QIcon icon;
        QString toolTip;
    };
    int placeOf(QWidget* page) const;

    QList<Page> pages_;
    bool restoring_ = false;
};
