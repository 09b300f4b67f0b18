#pragma once

#include <QObject>

class FaultGuard;
class QAction;
class QMenu;
class QMenuBar;
class Workspace;

// The main window's menus: File with its recent files, Edit acting on the table or on
// the text field with the focus, view, and Help.
class MainMenus final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenus)

public:
    MainMenus(QMenuBar &bar, Workspace &workspace);

signals:
    // "Quit", once the document may be left.
    void quitRequested();
    void printTrackSheetRequested();
    // "V2 Cmds".
    void trafficMonitorRequested();
    // "Comm Port".
    void communicationsRequested();
    // "About vk-layout".
    void aboutRequested();

private:
    void buildFileMenu(QMenuBar &bar);
    void buildEditMenu(QMenuBar &bar);
    void buildViewMenu(QMenuBar &bar);
    void buildHelpMenu(QMenuBar &bar);
    // Undo and Redo say what they would undo or redo in the table, or stand for the
    // text field with the focus.
    void showUndoState();
    void showRecentFiles();

    Workspace &m_workspace;
    FaultGuard &m_faults;
    QAction *m_open = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QMenu *m_recentMenu = nullptr;
};
