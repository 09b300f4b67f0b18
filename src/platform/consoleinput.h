#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The simulator's console: the lines typed on standard input, and the request to stop
// (Ctrl+C, or a termination the system asks for).
class ConsoleInput final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConsoleInput)

public:
    explicit ConsoleInput(QObject *parent = nullptr);
    ~ConsoleInput() override;

    void start();

signals:
    // Text as it came; may hold several lines, or part of one.
    void textRead(const QString &text);
    void stopRequested();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
