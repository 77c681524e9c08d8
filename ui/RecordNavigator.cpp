#include "ui/RecordNavigator.h"

#include <QStyle>
#include <QToolButton>

namespace {

const struct {
    const char* name;
    QStyle::StandardPixmap icon;
    const char* tip;
} kButtons[] = {
    {"First", QStyle::SP_MediaSkipBackward, "First record"},
    {"Prior", QStyle::SP_MediaSeekBackward, "Prior record"},
    {"Next", QStyle::SP_MediaSeekForward, "Next record"},
    {"Last", QStyle::SP_MediaSkipForward, "Last record"},
    {"Cancel", QStyle::SP_DialogCancelButton, "Cancel edit"},
};

} // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    for (const auto& kind : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kind.name));
        button->setToolTip(QString::fromLatin1(kind.tip));
        button->setEnabled(false);
        buttons_.append(button);
    }
}

QList<QToolButton*> RecordNavigator::buttons() const {
    return buttons_;
}

// The icons are taken when the navigator is first shown, not when it is
// made: the style decodes them from image files, and the window opens with
// the navigator's page out of view.
void RecordNavigator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (iconsSet_)
        return;
    iconsSet_ = true;
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setIcon(style()->standardIcon(kButtons[i].icon));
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
