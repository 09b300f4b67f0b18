#include "app/firstpaintwatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaintWatch::FirstPaintWatch(QWidget &window, int fallbackMs, QObject *parent)
    : QObject(parent), m_window(window)
{
    m_window.installEventFilter(this);
    QTimer::singleShot(fallbackMs, this, &FirstPaintWatch::report);
}

bool FirstPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The paint pass that delivers this event flushes to the screen before the event
    // loop turns again: a queued report comes after it.
    if (watched == &m_window && event->type() == QEvent::Paint) {
        m_window.removeEventFilter(this);
        QMetaObject::invokeMethod(this, &FirstPaintWatch::report, Qt::QueuedConnection);
    }
    return false;
}

void FirstPaintWatch::report()
{
    if (m_reported)
        return;
    m_reported = true;
    m_window.removeEventFilter(this);
    emit painted();
}
