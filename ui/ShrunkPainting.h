#pragma once

#include <QObject>

namespace kg::ui {

// Paints the widgets of a window shown at fewer device pixels than layout pixels (ScreenFit
// shrinks a screen's windows below 100 % when the layout is larger than the screen). Qt lays
// such a window out, maps the mouse and sizes its backing store for that scale, but its painter
// never scales below 1: every widget would paint at full size into the smaller backing store and
// be clipped away. So each on-screen paint of such a widget is drawn at layout size into an image
// by the widget itself and that image is drawn scaled into the backing store. Paints elsewhere
// (grab, render into an image) and windows at 100 % or more are left to Qt.
class ShrunkPainting : public QObject {
    Q_OBJECT
public:
    // Installs the one application-wide instance (again: nothing).
    static void install();
    static bool isInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ShrunkPainting(QObject* parent);
    int m_depth = 0;  // inside the widget's own paint into the image
};

}  // namespace kg::ui
