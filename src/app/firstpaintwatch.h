#pragma once

#include <QObject>

class QWidget;

// Says once when a window's first paint has reached the screen, or after `fallbackMs`
// when it never does (a window started minimised), so that work the first paint does
// not need can wait for it without waiting forever.
class FirstPaintWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstPaintWatch)

public:
    static constexpr int defaultFallbackMs = 2000;

    explicit FirstPaintWatch(QWidget &window, int fallbackMs = defaultFallbackMs,
                             QObject *parent = nullptr);

signals:
    void painted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    QWidget &m_window;
    bool m_reported = false;
};
