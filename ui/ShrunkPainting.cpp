#include "ui/ShrunkPainting.h"

#include <QtWidgets/private/qwidget_p.h>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace kg::ui {

namespace {

QPointer<ShrunkPainting>& instance() {
    static QPointer<ShrunkPainting> s;
    return s;
}

}  // namespace

ShrunkPainting::ShrunkPainting(QObject* parent) : QObject(parent) {}

void ShrunkPainting::install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || instance()) {
        return;
    }
    instance() = new ShrunkPainting(app);
    app->installEventFilter(instance());
}

bool ShrunkPainting::isInstalled() {
    return !instance().isNull();
}

bool ShrunkPainting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || m_depth > 0 || !watched->isWidgetType()) {
        return false;
    }
    auto* w = static_cast<QWidget*>(watched);
    const qreal dpr = w->devicePixelRatioF();
    if (dpr >= 1.0) {
        return false;
    }
    QBackingStore* store = w->window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // Only the paint into the window's backing store; a grab or render has its own device.
    if (!device || QWidgetPrivate::get(w)->redirected(nullptr) != device) {
        return false;
    }
    const QRect area = static_cast<QPaintEvent*>(event)->region().boundingRect();
    if (area.isEmpty()) {
        return true;
    }
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Qt is painting this widget now; its own paint into the image is a second, nested one.
    w->setAttribute(Qt::WA_WState_InPaintEvent, false);
    ++m_depth;
    w->render(&image, QPoint(), QRegion(area),
              w->autoFillBackground() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    --m_depth;
    w->setAttribute(Qt::WA_WState_InPaintEvent, true);

    // The backing store's painter works in device pixels; Qt's clip of this paint still holds.
    const QPoint offset = w->isWindow() ? QPoint() : w->mapTo(w->window(), QPoint());
    QPainter p(device);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(QTransform::fromTranslate(offset.x(), offset.y()) *
                   QTransform::fromScale(dpr, dpr));
    p.drawImage(area.topLeft(), image);
    return true;
}

}  // namespace kg::ui
