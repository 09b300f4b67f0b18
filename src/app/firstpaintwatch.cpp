#include "app/firstpaintwatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaintWatch::FirstPaintWatch(QWidget &window, int fallbackMs, QObject *parent)
    : QObject(parent), m_window(window), m_fallbackMs(fallbackMs)
{
    m_window.installEventFilter(this);
    QTimer::singleShot(m_fallbackMs, this, &FirstPaintWatch::fallBack);
}

void FirstPaintWatch::fallBack()
{
    const bool onScreen = m_window.isVisible() && !m_window.isMinimized();
    if (onScreen && ++m_fallbacks < patienceFactor) {
        QTimer::singleShot(m_fallbackMs, this, &FirstPaintWatch::fallBack);
        return;
    }
    report();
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
