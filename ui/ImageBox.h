// A box that shows a stored picture as it is: unscaled, from the box's
// top-left corner, clipped to the box. Whatever of the box the picture
// doesn't cover stays empty.
#pragma once

#include <QLabel>

class ImageBox : public QLabel {
    Q_OBJECT

public:
    explicit ImageBox(QWidget* parent = nullptr) : QLabel(parent) {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setScaledContents(false);
    }
};
