// The About window: an empty window that the main window's About entry shows.
#pragma once

#include <QWidget>

class TFormAbout : public QWidget {
    Q_OBJECT

public:
    explicit TFormAbout(QWidget* parent = nullptr);
};
