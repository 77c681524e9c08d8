#include "ui/RecordNavigator.h"

#include <QStyle>
#include <QToolButton>

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* tip;
    } kinds[] = {
        {"First", QStyle::SP_MediaSkipBackward, "First record"},
        {"Prior", QStyle::SP_MediaSeekBackward, "Prior record"},
        {"Next", QStyle::SP_MediaSeekForward, "Next record"},
        {"Last", QStyle::SP_MediaSkipForward, "Last record"},
        {"Cancel", QStyle::SP_DialogCancelButton, "Cancel edit"},
    };
    for (const auto& kind : kinds) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kind.name));
        button->setIcon(style()->standardIcon(kind.icon));
        button->setToolTip(QString::fromLatin1(kind.tip));
        button->setEnabled(false);
        buttons_.append(button);
    }
}

QList<QToolButton*> RecordNavigator::buttons() const {
    return buttons_;
}

void RecordNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int n = buttons_.size();
    for (int i = 0; i < n; ++i) {
        const int left = width() * i / n;
        const int right = width() * (i + 1) / n;
        buttons_[i]->setGeometry(left, 0, right - left, height());
    }
}
