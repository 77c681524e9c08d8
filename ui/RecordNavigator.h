// A record navigator: a row of five equal buttons (first, previous, next,
// last, cancel) showing the style's icons. It is bound to no data, so every
// button is disabled.
#pragma once

#include <QWidget>

class QToolButton;

class RecordNavigator : public QWidget {
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget* parent = nullptr);

    QList<QToolButton*> buttons() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<QToolButton*> buttons_;
    bool iconsSet_ = false;
};
