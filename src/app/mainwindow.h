#pragma once

#include "app/aboutdialog.h"
#include "app/topkeyrow.h"
#include "app/tracksheetprinter.h"
#include "app/verifyresultdialog.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class FaultGuard;
class MainMenus;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class StemPanel;
class Workspace;
class ZrKey;
class ZrListBox;

// The stem layout editor's window: the menus, the row of keys along the top, the stem
// table and the "Add/Modify Stem" panel. It shows the workspace's layout and editor and
// hands them the user's actions.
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
    QCheckBox &showAll() { return m_keys->showAll(); }
    QCheckBox &vk1x2() { return m_keys->vk1x2(); }
    QCheckBox &cbop2() { return m_keys->cbop2(); }
    QPushButton &kclear() { return m_keys->kclear(); }
    QPushButton &kload() { return m_keys->kload(); }
    QPushButton &ksave() { return m_keys->ksave(); }
    QPushButton &kv2view() { return m_keys->kv2view(); }
    QPushButton &testButton() { return m_keys->testButton(); }
    QLabel &ecount() { return m_keys->ecount(); }
    QPushButton &kwrite() { return m_keys->kwrite(); }
    QPushButton &kread() { return m_keys->kread(); }
    QPushButton &kverify() { return m_keys->kverify(); }
    QCheckBox &verifyAfterWrite() { return m_keys->verifyAfterWrite(); }
    // The window of the last verify's result while it is open.
    VerifyResultDialog *verifyResult() const { return m_verifyResult; }
    QPushButton &abortButton() { return m_keys->abortButton(); }
    QProgressBar &pwheel() { return m_keys->pwheel(); }
    QLabel &transferProgress() { return m_keys->transferProgress(); }
    ZrKey &kcoms() { return m_keys->kcoms(); }
    // The track sheet's preview while it is open.
    QPrintPreviewDialog *trackSheetPreview() const { return m_trackSheet.preview(); }
    // "Print Track Sheet…": the sheet in a preview, from which it goes to a printer or a
    // PDF file.
    void printTrackSheet() { m_trackSheet.print(); }
    // Help > "About vk-layout"; one window, brought forward when it is already open.
    void showAbout();
    AboutDialog *aboutDialog() const { return m_about; }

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
    void Event_Moved();
    void Event_Resized();
    void showVerdicts(const QList<UnitVerdict> &verdicts);

    Workspace &m_workspace;
    FaultGuard &m_faults;
    // Both go before the window's children: the track sheet's preview, which draws on
    // the printer, and the menus, which stop following the focus before it leaves the
    // children as they go.
    TrackSheetPrinter m_trackSheet;
    std::unique_ptr<MainMenus> m_menus;
    TopKeyRow *m_keys = nullptr;
    ZrListBox *m_lbstem = nullptr;
    StemPanel *m_panel = nullptr;
    QPointer<VerifyResultDialog> m_verifyResult;
    QPointer<AboutDialog> m_about;
    bool m_opened = false;
};
