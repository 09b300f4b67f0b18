#pragma once

#include <QApplication>

class FaultGuard;

// The application-wide handler of exceptions that escape an event: the last net
// behind the guards of the program's own handlers. The event ends there and the
// program goes on; the fault guard reports what it caught.
class GuardedApplication final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuardedApplication)

public:
    GuardedApplication(int &argc, char **argv);

    // Without a guard, errors are dropped silently.
    void setFaultGuard(FaultGuard *faults) { m_faults = faults; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    FaultGuard *m_faults = nullptr;
};
