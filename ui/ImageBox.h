// A box that shows a stored picture as it is: unscaled, from the box's
// top-left corner, clipped to the box. Whatever of the box the picture
// doesn't cover stays empty.
#pragma once

#include "ui/StoredPicture.h"

#include <QLabel>

class ImageBox : public QLabel {
    Q_OBJECT
    // The resource path of the stored picture shown (StoredPicture.h), so
    // that the layout names each box's picture.
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit ImageBox(QWidget* parent = nullptr) : QLabel(parent) {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setScaledContents(false);
    }

    QString picture() const { return picture_; }
    void setPicture(const QString& resourcePath) {
        picture_ = resourcePath;
        setPixmap(storedpicture::load(resourcePath));
    }

private:
    QString picture_;
};
