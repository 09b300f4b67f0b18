#pragma once

#include <QList>
#include <QWidget>

class FaultGuard;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class Workspace;
class ZrKey;

// The groups of keys along the top of the main window: Clear, Disk, the communications
// test and the units' transfers with their options.
class TopKeyRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopKeyRow)

public:
    explicit TopKeyRow(Workspace &workspace, QWidget *parent = nullptr);

    QCheckBox &showAll() { return *m_showAll; }
    QCheckBox &vk1x2() { return *m_vk1x2; }
    QCheckBox &cbop2() { return *m_cbop2; }
    QPushButton &kclear() { return *m_kclear; }
    QPushButton &kload() { return *m_kload; }
    QPushButton &ksave() { return *m_ksave; }
    QPushButton &kv2view() { return *m_kv2view; }
    QPushButton &testButton() { return *m_test; }
    QLabel &ecount() { return *m_ecount; }
    QPushButton &kwrite() { return *m_kwrite; }
    QPushButton &kread() { return *m_kread; }
    QPushButton &kverify() { return *m_kverify; }
    QCheckBox &verifyAfterWrite() { return *m_verifyAfterWrite; }
    QPushButton &abortButton() { return *m_abort; }
    QProgressBar &pwheel() { return *m_pwheel; }
    // Beside the wheel: which message of how many, and the time left.
    QLabel &transferProgress() { return *m_transferProgress; }
    ZrKey &kcoms() { return *m_kcoms; }

    // The controls in the order they are read, left to right.
    QList<QWidget *> readingOrder() const;

signals:
    // "view comms".
    void trafficMonitorRequested();
    // "Connect".
    void communicationsToggleRequested();
    // "show all" or "Two VK-1/2/3's" changed the table's columns.
    void columnsChanged();

private:
    void buildClearGroup(QHBoxLayout *row);
    void buildDiskGroup(QHBoxLayout *row);
    void buildCommsTestGroup(QHBoxLayout *row);
    void buildUnitsGroup(QHBoxLayout *row);
    void vk1x2_Action();
    void showEditorState();
    void showErrorCount(int count);
    void holdEdits(bool held);

    Workspace &m_workspace;
    FaultGuard &m_faults;
    QPushButton *m_kclear = nullptr;
    QPushButton *m_kclearSelected = nullptr;
    QPushButton *m_kload = nullptr;
    QPushButton *m_ksave = nullptr;
    QPushButton *m_kv2view = nullptr;
    QCheckBox *m_showAll = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_ecount = nullptr;
    ZrKey *m_kcoms = nullptr;
    QPushButton *m_kwrite = nullptr;
    QPushButton *m_kverify = nullptr;
    QPushButton *m_kread = nullptr;
    QPushButton *m_abort = nullptr;
    QProgressBar *m_pwheel = nullptr;
    QLabel *m_transferProgress = nullptr;
    QCheckBox *m_vk1x2 = nullptr;
    QCheckBox *m_cbop2 = nullptr;
    QCheckBox *m_verifyAfterWrite = nullptr;
};
