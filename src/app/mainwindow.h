#pragma once

#include "app/verifyresultdialog.h"

#include <QMainWindow>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

class FaultGuard;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class StemPanel;
class StemTableModel;
class Workspace;
class ZrKey;
class ZrListBox;

// The stem layout editor's window: menus, option groups, the stem table and the
// "Add/Modify Stem" panel. It shows the workspace's layout and editor and hands them
// the user's actions.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int defaultWidth = 1201;
    static constexpr int defaultHeight = 421;

    explicit MainWindow(Workspace &workspace, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Restores the stored geometry and options; run once the controls exist.
    void Event_Open();

    ZrListBox &lbstem() { return *m_lbstem; }
    StemPanel &panel() { return *m_panel; }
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
    // The window of the last verify's result while it is open.
    VerifyResultDialog *verifyResult() const { return m_verifyResult; }
    QPushButton &abortButton() { return *m_abort; }
    QProgressBar &pwheel() { return *m_pwheel; }
    ZrKey &kcoms() { return *m_kcoms; }
    // The track sheet's preview while it is open.
    QPrintPreviewDialog *trackSheetPreview() const { return m_trackSheetPreview; }
    // "Print Track Sheet…": the sheet in a preview, from which it goes to a printer or a
    // PDF file.
    void printTrackSheet();

    void Setwidths();

signals:
    // Closing the main window or "Quit" ends the program.
    void quitRequested();
    // "view comms" or "V2 Cmds": the traffic monitor is wanted.
    void trafficMonitorRequested();
    // "Comm Port": the communications window is wanted.
    void communicationsRequested();
    // "Connect": the communications window is to show if hidden, or to hide.
    void communicationsToggleRequested();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    QWidget *buildTopGroups();
    void Event_Moved();
    void Event_Resized();
    void vk1x2_Action();
    void showEditorState();
    void showErrorCount(int count);
    void showVerdicts(const QList<UnitVerdict> &verdicts);
    // The Edit menu's Undo and Redo say what they would undo or redo in the table, or
    // stand for the text field with the focus.
    void showUndoState();
    void showRecentFiles();
    void paintTrackSheet(QPrinter *target);

    Workspace &m_workspace;
    FaultGuard &m_faults;
    ZrListBox *m_lbstem = nullptr;
    StemPanel *m_panel = nullptr;
    QCheckBox *m_showAll = nullptr;
    QCheckBox *m_vk1x2 = nullptr;
    QCheckBox *m_cbop2 = nullptr;
    QPushButton *m_kclear = nullptr;
    QPushButton *m_kclearSelected = nullptr;
    QPushButton *m_kload = nullptr;
    QPushButton *m_ksave = nullptr;
    QPushButton *m_kv2view = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_ecount = nullptr;
    QPushButton *m_kwrite = nullptr;
    QPushButton *m_kread = nullptr;
    QPushButton *m_kverify = nullptr;
    QCheckBox *m_verifyAfterWrite = nullptr;
    QPointer<VerifyResultDialog> m_verifyResult;
    QPushButton *m_abort = nullptr;
    QProgressBar *m_pwheel = nullptr;
    ZrKey *m_kcoms = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QMenu *m_recentMenu = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_trackSheetPreview;
    bool m_opened = false;
};
