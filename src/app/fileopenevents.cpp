#include "app/fileopenevents.h"

#include <QFileOpenEvent>

FileOpenEvents::FileOpenEvents(QObject *application, QObject *parent)
    : QObject(parent), m_application(application)
{
    if (m_application)
        m_application->installEventFilter(this);
}

bool FileOpenEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_application || event->type() != QEvent::FileOpen)
        return false;
    const QString path = static_cast<QFileOpenEvent *>(event)->file();
    // An event for a URL that is no local file has no path; nothing to open.
    if (path.isEmpty())
        return false;
    emit openRequested(path);
    return true;
}
