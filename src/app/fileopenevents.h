#pragma once

#include <QObject>
#include <QString>

// The files the desktop asks the running program to open: on macOS, a layout file
// opened from the Finder arrives as a QFileOpenEvent on the application object rather
// than on the command line.
class FileOpenEvents final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileOpenEvents)

public:
    // Watches `application`'s own events.
    explicit FileOpenEvents(QObject *application, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void openRequested(const QString &path);

private:
    QObject *m_application;
};
