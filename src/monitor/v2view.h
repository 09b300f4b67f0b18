#pragma once

#include <QWidget>

class FaultGuard;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class TrafficMonitor;

// "Communications View": the traffic monitor's window, newest message on top.
class V2View final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(V2View)

public:
    V2View(TrafficMonitor &monitor, FaultGuard &faults, QWidget *parent = nullptr);

    QTableView &v2list() { return *m_v2list; }
    QCheckBox &pf() { return *m_pf; }
    QLabel &lnoack() { return *m_lnoack; }
    QPushButton &closeButton() { return *m_close; }
    QPushButton &clearButton() { return *m_clear; }
    QPushButton &saveButton() { return *m_save; }
    QPushButton &saveCaptureButton() { return *m_saveCapture; }

signals:
    // "Save…": the lines are to go to a file the user chooses.
    void saveRequested();
    // "Save capture…": the messages are to go to a capture file the user chooses.
    void saveCaptureRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TrafficMonitor &m_monitor;
    FaultGuard &m_faults;
    QTableView *m_v2list;
    QCheckBox *m_pf;
    QLabel *m_lnoack;
    QPushButton *m_close;
    QPushButton *m_clear;
    QPushButton *m_save;
    QPushButton *m_saveCapture;
};
