#pragma once

#include <QObject>

class QWidget;

// Says once when a window's first paint has reached the screen, so that work the first
// paint does not need waits for it. A window that is hidden or minimised after
// `fallbackMs` is reported then, as it may never paint; one that is on the screen but
// slow to paint (a slow display, a program run under a profiler) is waited for, up to
// `patienceFactor` times that.
class FirstPaintWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstPaintWatch)

public:
    static constexpr int defaultFallbackMs = 2000;
    static constexpr int patienceFactor = 15;

    explicit FirstPaintWatch(QWidget &window, int fallbackMs = defaultFallbackMs,
                             QObject *parent = nullptr);

signals:
    void painted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fallBack();
    void report();

    QWidget &m_window;
    int m_fallbackMs;
    int m_fallbacks = 0;
    bool m_reported = false;
};
