#include "app/mainmenus.h"

#include "app/workspace.h"
#include "editor/layoutdocument.h"
#include "editor/layouthistory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The text field with the focus, the line of an editable list box included.
QWidget *focusedTextField()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        focus = combo->lineEdit();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
        qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

// The Edit commands act on whichever text field has the focus; the fields' own
// slots carry the platform's standard behaviour. False when no field has the focus.
bool editFocusedText(const char *slot)
{
    QWidget *field = focusedTextField();
    if (!field)
        return false;
    QMetaObject::invokeMethod(field, slot);
    return true;
}

void deleteInFocusedText()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QApplication::sendEvent(focus, &release);
}

template <typename Command>
QAction *addItem(FaultGuard &faults, QMenu *menu, const QString &caption, const QString &name,
                 QKeySequence::StandardKey key, Command command)
{
    QAction *action = menu->addAction(caption, faults.guard(command));
    action->setObjectName(name);
    if (key != QKeySequence::UnknownKey)
        action->setShortcut(key);
    return action;
}

} // namespace

MainMenus::MainMenus(QMenuBar &bar, Workspace &workspace)
    : m_workspace(workspace), m_faults(workspace.faults())
{
    buildFileMenu(bar);
    buildEditMenu(bar);
    buildViewMenu(bar);
    buildHelpMenu(bar);

    LayoutHistory &history = m_workspace.history();
    connect(&history, &LayoutHistory::stepsChanged, this, &MainMenus::showUndoState);
    connect(qApp, &QApplication::focusChanged, this, &MainMenus::showUndoState);
    // An undo during a transfer would send the units a mix of two layouts.
    connect(&m_workspace.transfer(), &LayoutTransfer::runningChanged, this,
            &MainMenus::showUndoState);
    // Queued: the list changes while one of the menu's own items is being triggered, and
    // rebuilding the menu deletes its items.
    connect(&m_workspace.document(), &LayoutDocument::recentFilesChanged, this,
            m_faults.guard(this, &MainMenus::showRecentFiles), Qt::QueuedConnection);
    // What would change the table rests while a transfer reads it at every step.
    connect(&history, &LayoutHistory::editsHeldChanged, this, [this](bool held) {
        m_recentMenu->setEnabled(!held);
        m_open->setEnabled(!held);
    });
}

void MainMenus::buildFileMenu(QMenuBar &bar)
{
    LayoutDocument &document = m_workspace.document();
    QMenu *fileMenu = bar.addMenu(u"&File"_s);
    fileMenu->setObjectName(u"FileMenu"_s);
    m_open = addItem(m_faults, fileMenu, u"&Open…"_s, u"FileOpen"_s, QKeySequence::Open,
                     [&document] { document.load(); });
    addItem(m_faults, fileMenu, u"&Save…"_s, u"FileSave"_s, QKeySequence::Save,
            [&document] { document.save(); });
    m_recentMenu = fileMenu->addMenu(u"Open &Recent"_s);
    m_recentMenu->setObjectName(u"FileOpenRecent"_s);
    connect(m_recentMenu, &QMenu::aboutToShow, this,
            m_faults.guard(this, &MainMenus::showRecentFiles));
    showRecentFiles();
    fileMenu->addSeparator();
    addItem(m_faults, fileMenu, u"&Print Track Sheet…"_s, u"FilePrint"_s, QKeySequence::Print,
            [this] { emit printTrackSheetRequested(); });
    addItem(m_faults, fileMenu, u"&Export…"_s, u"FileExport"_s, QKeySequence::UnknownKey,
            [&document] { document.exportCsv(); });
    fileMenu->addSeparator();
    QAction *quit = fileMenu->addAction(u"&Quit"_s, this, m_faults.guard([this] {
        if (m_workspace.document().mayQuit())
            emit quitRequested();
    }));
    quit->setObjectName(u"FileQuit"_s);
    // Some platforms bind no key to Quit; Ctrl+Q is Cmd+Q on a Mac.
    const QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    quit->setShortcuts(quitKeys.isEmpty() ? QList{QKeySequence(Qt::CTRL | Qt::Key_Q)} : quitKeys);
    quit->setMenuRole(QAction::QuitRole);
}

void MainMenus::buildEditMenu(QMenuBar &bar)
{
    QMenu *editMenu = bar.addMenu(u"&Edit"_s);
    editMenu->setObjectName(u"EditMenu"_s);
    LayoutHistory &history = m_workspace.history();
    m_undo = addItem(m_faults, editMenu, u"&Undo"_s, u"EditUndo"_s, QKeySequence::Undo,
                     [this, &history] {
                         if (!editFocusedText("undo") && !m_workspace.transfer().running())
                             history.undo();
                     });
    m_redo = addItem(m_faults, editMenu, u"&Redo"_s, u"EditRedo"_s, QKeySequence::UnknownKey,
                     [this, &history] {
                         if (!editFocusedText("redo") && !m_workspace.transfer().running())
                             history.redo();
                     });
    // Every key the platform binds to Redo (Ctrl+Y on Windows), and Ctrl+Shift+Z wherever
    // it is not one of them; a key listed twice would be ambiguous and do nothing.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); !redoKeys.contains(shiftZ))
        redoKeys.append(shiftZ);
    m_redo->setShortcuts(redoKeys);
    editMenu->addSeparator();
    addItem(m_faults, editMenu, u"Cu&t"_s, u"EditCut"_s, QKeySequence::Cut,
            [] { editFocusedText("cut"); });
    addItem(m_faults, editMenu, u"&Copy"_s, u"EditCopy"_s, QKeySequence::Copy,
            [] { editFocusedText("copy"); });
    addItem(m_faults, editMenu, u"&Paste"_s, u"EditPaste"_s, QKeySequence::Paste,
            [] { editFocusedText("paste"); });
    addItem(m_faults, editMenu, u"&Delete"_s, u"EditClear"_s, QKeySequence::UnknownKey,
            &deleteInFocusedText);
    editMenu->addSeparator();
    addItem(m_faults, editMenu, u"Select &All"_s, u"EditSelectAll"_s, QKeySequence::SelectAll,
            [] { editFocusedText("selectAll"); });
    showUndoState();
}

void MainMenus::buildViewMenu(QMenuBar &bar)
{
    QMenu *viewMenu = bar.addMenu(u"view"_s);
    viewMenu->setObjectName(u"viewMenu"_s);
    viewMenu->addAction(u"Comm Port"_s, this, &MainMenus::communicationsRequested)
        ->setObjectName(u"viewCommPort"_s);
    viewMenu->addAction(u"V2 Cmds"_s, this, &MainMenus::trafficMonitorRequested)
        ->setObjectName(u"viewV2Cmds"_s);
}

void MainMenus::buildHelpMenu(QMenuBar &bar)
{
    QMenu *helpMenu = bar.addMenu(u"&Help"_s);
    helpMenu->setObjectName(u"HelpMenu"_s);
    QAction *about = helpMenu->addAction(u"&About vk-layout"_s, this, &MainMenus::aboutRequested);
    about->setObjectName(u"HelpAbout"_s);
    // On a Mac it goes to the application menu, where users look for it.
    about->setMenuRole(QAction::AboutRole);
}

void MainMenus::showUndoState()
{
    if (!m_undo || !m_redo)
        return;
    // A text field with the focus takes the commands as its own.
    if (focusedTextField()) {
        m_undo->setText(u"&Undo"_s);
        m_redo->setText(u"&Redo"_s);
        m_undo->setEnabled(true);
        m_redo->setEnabled(true);
        return;
    }
    const LayoutHistory &history = m_workspace.history();
    // A "&" in a stem's name is shown, not taken as a mnemonic.
    const auto caption = [](const QString &text) { return QString(text).replace(u'&', u"&&"_s); };
    m_undo->setText(history.canUndo() ? u"&Undo "_s + caption(history.undoText()) : u"&Undo"_s);
    m_redo->setText(history.canRedo() ? u"&Redo "_s + caption(history.redoText()) : u"&Redo"_s);
    const bool idle = !m_workspace.transfer().running();
    m_undo->setEnabled(idle && history.canUndo());
    m_redo->setEnabled(idle && history.canRedo());
}

void MainMenus::showRecentFiles()
{
    m_recentMenu->clear();
    const QStringList paths = m_workspace.document().recentFiles();
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const QString path = paths.at(index);
        // Numbered for the keyboard; "&" in a name is shown, not taken as a mnemonic.
        const QString caption =
            u"&%1 %2"_s.arg(QString::number(index + 1),
                            QString(QDir::toNativeSeparators(path)).replace(u'&', u"&&"_s));
        m_recentMenu->addAction(caption, this, m_faults.guard([this, path] {
            m_workspace.document().openRecent(path);
        }));
    }
    m_recentMenu->setEnabled(!paths.isEmpty());
}
