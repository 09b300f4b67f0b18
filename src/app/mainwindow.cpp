#include "app/mainwindow.h"

#include "app/mainwindowplacement.h"
#include "app/workspace.h"
#include "editor/layoutdocument.h"
#include "editor/layoutfiles.h"
#include "editor/layouthistory.h"
#include "editor/stemeditor.h"
#include "editor/stemnamelist.h"
#include "editor/stempanel.h"
#include "editor/stemslotchooser.h"
#include "editor/stemtablemodel.h"
#include "editor/trackformats.h"
#include "editor/tracksheet.h"
#include "platform/dialogprovider.h"
#include "settings/configstore.h"
#include "widgets/closekey.h"
#include "widgets/namedgroupbox.h"
#include "widgets/zrcombobox.h"
#include "widgets/zrkey.h"
#include "widgets/zrlistbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const auto windowName = u"main"_s;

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

// The first layout file of a drop: a local file named as "Load" offers them. Any other
// file would be read as a table all the same, each of its lines a stem.
std::optional<QString> droppedLayoutFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && url.fileName().endsWith(u".zrt"_s, Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return std::nullopt;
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

} // namespace

MainWindow::MainWindow(Workspace &workspace, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_workspace(workspace), m_faults(workspace.faults())
{
    StemEditor &editor = m_workspace.editor();
    setObjectName(windowName);
    // "[*]" is where the platform's mark of unsaved changes goes.
    setWindowTitle(u"VAZero-Ruv/Ovi[*]"_s);
    setAcceptDrops(true);
    setMinimumSize(64, 64);
    resize(defaultWidth, defaultHeight);
    buildMenus();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(buildTopGroups());

    auto *work = new QHBoxLayout;
    m_lbstem = new ZrListBox(central);
    m_lbstem->setObjectName(u"lbstem"_s);
    m_lbstem->setAccessibleName(u"Stem table"_s);
    m_lbstem->horizontalHeader()->setAccessibleName(u"Stem table headings"_s);
    m_lbstem->setModel(&m_workspace.stemTable());
    m_lbstem->setSelectionModel(&editor.selection());
    work->addWidget(m_lbstem, 1);
    m_panel = new StemPanel(m_workspace.layout(), editor, m_workspace.formats(),
                            m_workspace.stemNames(), m_workspace.config(), m_faults, central);
    m_panel->setObjectName(u"addModifyStem"_s);
    work->addWidget(m_panel);
    layout->addLayout(work, 1);
    // Below the size the controls need, the window scrolls instead of squeezing them
    // over one another.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"mainScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scrolling frame is no stop of its own on the way through the controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);

    const auto cellClick = m_faults.guard([&editor](const QModelIndex &index) {
        editor.lbstem_CellClick(index.row(), index.column());
    });
    connect(m_lbstem, &QAbstractItemView::clicked, &editor, cellClick);
    connect(m_lbstem, &ZrListBox::cellKeyPressed, &editor, cellClick);
    connect(&m_workspace.layoutFiles(), &LayoutFiles::loaded, this,
            m_faults.guard([this](QString fileName) {
                // A title takes "[*]" as the place of the modified mark; doubled, it
                // shows as the file name has it.
                setWindowTitle(u"ZUVudo  "_s + fileName.replace(u"[*]"_s, u"[*][*]"_s) + u"[*]"_s);
            }));
    LayoutHistory &history = m_workspace.layout().history();
    connect(&history, &LayoutHistory::modifiedChanged, this,
            [this](bool modified) { setWindowModified(modified); });
    connect(&history, &LayoutHistory::stepsChanged, this, &MainWindow::showUndoState);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::showUndoState);
    // An undo during a transfer would send the units a mix of two layouts.
    connect(&m_workspace.transfer(), &LayoutTransfer::runningChanged, this,
            &MainWindow::showUndoState);
    // Queued: the list changes while one of the menu's own items is being triggered, and
    // rebuilding the menu deletes its items.
    connect(&m_workspace.document(), &LayoutDocument::recentFilesChanged, this,
            m_faults.guard(this, &MainWindow::showRecentFiles), Qt::QueuedConnection);
    connect(&m_workspace.layout(), &StemLayout::cbop2Changed, this,
            m_faults.guard(this, &MainWindow::showEditorState));

    // Reading order: the groups along the top, the table, then the panel.
    const QList<QWidget *> order{m_kclear,  m_kclearSelected,   m_kload,  m_ksave,
                                 m_kv2view, m_showAll,          m_test,   m_kcoms,
                                 m_kwrite,  m_kverify,          m_abort,  m_vk1x2,
                                 m_cbop2,   m_verifyAfterWrite, m_lbstem, &m_panel->cbstemname()};
    for (qsizetype index = 1; index < order.size(); ++index)
        setTabOrder(order.at(index - 1), order.at(index));

    // What would change the table rests while a transfer reads it at every step.
    connect(&history, &LayoutHistory::editsHeldChanged, this, [this](bool held) {
        const QList<QWidget *> controls{m_kclear, m_kclearSelected, m_kload, m_cbop2};
        for (QWidget *control : controls)
            control->setEnabled(!held);
        m_recentMenu->setEnabled(!held);
        if (auto *open = menuBar()->findChild<QAction *>(u"FileOpen"_s))
            open->setEnabled(!held);
    });

    // The controls open first: format keys, then the table's columns.
    m_panel->openKeys();
    Setwidths();
}

MainWindow::~MainWindow()
{
    // The focus leaves the window's children as they go, after the menus that show the
    // undo state have gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The preview draws on the printer, which goes before the window's children do.
    delete m_trackSheetPreview;
}

void MainWindow::buildMenus()
{
    LayoutDocument &document = m_workspace.document();
    QMenu *fileMenu = menuBar()->addMenu(u"&File"_s);
    fileMenu->setObjectName(u"FileMenu"_s);
    const auto addItem = [this](QMenu *menu, const QString &caption, const QString &name,
                                QKeySequence::StandardKey key, auto command) {
        QAction *action = menu->addAction(caption, m_faults.guard(command));
        action->setObjectName(name);
        if (key != QKeySequence::UnknownKey)
            action->setShortcut(key);
        return action;
    };
    addItem(fileMenu, u"&Open…"_s, u"FileOpen"_s, QKeySequence::Open,
            [&document] { document.load(); });
    addItem(fileMenu, u"&Save…"_s, u"FileSave"_s, QKeySequence::Save,
            [&document] { document.save(); });
    m_recentMenu = fileMenu->addMenu(u"Open &Recent"_s);
    m_recentMenu->setObjectName(u"FileOpenRecent"_s);
    connect(m_recentMenu, &QMenu::aboutToShow, this,
            m_faults.guard(this, &MainWindow::showRecentFiles));
    showRecentFiles();
    fileMenu->addSeparator();
    addItem(fileMenu, u"&Print Track Sheet…"_s, u"FilePrint"_s, QKeySequence::Print,
            [this] { printTrackSheet(); });
    addItem(fileMenu, u"&Export…"_s, u"FileExport"_s, QKeySequence::UnknownKey,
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

    QMenu *editMenu = menuBar()->addMenu(u"&Edit"_s);
    editMenu->setObjectName(u"EditMenu"_s);
    LayoutHistory &history = m_workspace.layout().history();
    m_undo = addItem(editMenu, u"&Undo"_s, u"EditUndo"_s, QKeySequence::Undo, [this, &history] {
        if (!editFocusedText("undo") && !m_workspace.transfer().running())
            history.undo();
    });
    m_redo =
        addItem(editMenu, u"&Redo"_s, u"EditRedo"_s, QKeySequence::UnknownKey, [this, &history] {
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
    addItem(editMenu, u"Cu&t"_s, u"EditCut"_s, QKeySequence::Cut, [] { editFocusedText("cut"); });
    addItem(editMenu, u"&Copy"_s, u"EditCopy"_s, QKeySequence::Copy,
            [] { editFocusedText("copy"); });
    addItem(editMenu, u"&Paste"_s, u"EditPaste"_s, QKeySequence::Paste,
            [] { editFocusedText("paste"); });
    addItem(editMenu, u"&Delete"_s, u"EditClear"_s, QKeySequence::UnknownKey, &deleteInFocusedText);
    editMenu->addSeparator();
    addItem(editMenu, u"Select &All"_s, u"EditSelectAll"_s, QKeySequence::SelectAll,
            [] { editFocusedText("selectAll"); });
    showUndoState();

    QMenu *viewMenu = menuBar()->addMenu(u"view"_s);
    viewMenu->setObjectName(u"viewMenu"_s);
    viewMenu->addAction(u"Comm Port"_s, this, &MainWindow::communicationsRequested)
        ->setObjectName(u"viewCommPort"_s);
    viewMenu->addAction(u"V2 Cmds"_s, this, &MainWindow::trafficMonitorRequested)
        ->setObjectName(u"viewV2Cmds"_s);
}

void MainWindow::showUndoState()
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
    const LayoutHistory &history = m_workspace.layout().history();
    // A "&" in a stem's name is shown, not taken as a mnemonic.
    const auto caption = [](const QString &text) { return QString(text).replace(u'&', u"&&"_s); };
    m_undo->setText(history.canUndo() ? u"&Undo "_s + caption(history.undoText()) : u"&Undo"_s);
    m_redo->setText(history.canRedo() ? u"&Redo "_s + caption(history.redoText()) : u"&Redo"_s);
    const bool idle = !m_workspace.transfer().running();
    m_undo->setEnabled(idle && history.canUndo());
    m_redo->setEnabled(idle && history.canRedo());
}

void MainWindow::showRecentFiles()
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

void MainWindow::printTrackSheet()
{
    delete m_trackSheetPreview;
    // One printer for the run, so that the printer and page the user chose stay chosen;
    // at the printer's own resolution the sheet is laid out as in a PDF file.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        // Printing adds a margin of 2 cm to the sheet.
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    m_printer->setDocName(u"Track Sheet "_s + m_workspace.document().displayName());
    m_trackSheetPreview = new QPrintPreviewDialog(m_printer.get(), this);
    m_trackSheetPreview->setObjectName(u"trackSheetPreview"_s);
    m_trackSheetPreview->setAttribute(Qt::WA_DeleteOnClose);
    m_trackSheetPreview->setWindowTitle(u"Track Sheet"_s);
    setCloseKey(m_trackSheetPreview);
    connect(m_trackSheetPreview, &QPrintPreviewDialog::paintRequested, this,
            m_faults.guard(this, &MainWindow::paintTrackSheet));
    m_trackSheetPreview->open();
}

void MainWindow::paintTrackSheet(QPrinter *target)
{
    const StemLayout &layout = m_workspace.layout();
    TrackSheet(layout.table())
        .document(m_workspace.document().displayName(),
                  QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat),
                  layout.cbop2())
        ->print(target);
    // A page that cannot be opened, as a PDF file in a folder that cannot be written to,
    // is left blank without a word.
    if (target->printerState() != QPrinter::Error)
        return;
    const QString where = target->outputFileName().isEmpty()
                              ? u"on "_s + target->printerName()
                              : u"to "_s + QDir::toNativeSeparators(target->outputFileName());
    m_workspace.dialogs().showMessage(u"The track sheet could not be printed "_s + where);
}

QWidget *MainWindow::buildTopGroups()
{
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    const auto addGroup = [row, rowLayout](const QString &caption) {
        auto *group = newNamedGroupBox(caption, row);
        auto *groupLayout = new QHBoxLayout(group);
        groupLayout->setContentsMargins(6, 2, 6, 2);
        rowLayout->addWidget(group);
        return groupLayout;
    };
    const auto addButton = [row](QHBoxLayout *layout, const QString &caption, const QString &name,
                                 const QString &helpTag) {
        auto *button = new QPushButton(caption, row);
        button->setObjectName(name);
        button->setToolTip(helpTag);
        button->setAutoDefault(false);
        // As wide as the caption needs rather than the style's usual least width, so that
        // every group fits along the top of the window at its default width.
        button->setFixedWidth(std::max(48, button->fontMetrics().horizontalAdvance(caption) + 24));
        layout->addWidget(button);
        return button;
    };
    const auto addCheckBox = [row](QHBoxLayout *layout, const QString &caption,
                                   const QString &name) {
        auto *box = new QCheckBox(caption, row);
        box->setObjectName(name);
        layout->addWidget(box);
        return box;
    };

    QHBoxLayout *clear = addGroup(u"Clear"_s);
    m_kclear = addButton(clear, u"All"_s, u"kclear"_s, QString());
    m_kclearSelected = addButton(clear, u"Selected"_s, u"BevelButton3"_s, QString());
    StemEditor &editor = m_workspace.editor();
    LayoutDocument &document = m_workspace.document();
    connect(m_kclear, &QPushButton::clicked, &document,
            m_faults.guard(&document, &LayoutDocument::clearAll));
    connect(m_kclearSelected, &QPushButton::clicked, &editor,
            m_faults.guard(&editor, &StemEditor::clearSelected));

    QHBoxLayout *disk = addGroup(u"Disk"_s);
    m_kload = addButton(disk, u"Load"_s, u"kload"_s, u"Load layout from Disc"_s);
    m_ksave = addButton(disk, u"Save"_s, u"ksave"_s, u"Save layout to disc"_s);
    connect(m_kload, &QPushButton::clicked, &document,
            m_faults.guard(&document, &LayoutDocument::load));
    connect(m_ksave, &QPushButton::clicked, &document,
            m_faults.guard([&document] { document.save(); }));

    // "Communcations" on purpose: the caption stays word for word as users know it.
    QHBoxLayout *commsTest = addGroup(u"Communcations Test "_s);
    m_kv2view = addButton(commsTest, u"view comms"_s, u"kv2view"_s, QString());
    connect(m_kv2view, &QPushButton::clicked, this,
            m_faults.guard(this, &MainWindow::trafficMonitorRequested));
    m_showAll = addCheckBox(commsTest, u"show all"_s, u"showall"_s);
    connect(m_showAll, &QCheckBox::toggled, this, m_faults.guard(this, &MainWindow::Setwidths));
    m_test = addButton(commsTest, u"Test"_s, u"BevelButton1"_s, QString());
    connect(m_test, &QPushButton::clicked, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::sendConnectionTest));
    auto *errorCaption = new QLabel(u"Error v "_s, row);
    errorCaption->setObjectName(u"Label3"_s);
    commsTest->addWidget(errorCaption);
    m_ecount = new QLabel(row);
    m_ecount->setObjectName(u"ecount"_s);
    m_ecount->setMinimumWidth(24);
    showErrorCount(0);
    errorCaption->setBuddy(m_ecount);
    commsTest->addWidget(m_ecount);

    QHBoxLayout *units = addGroup(u"VK-1/2/3"_s);
    m_kcoms = new ZrKey(m_workspace.config(), u"kcoms"_s, -1, row);
    m_kcoms->setObjectName(u"kcoms"_s);
    units->addWidget(m_kcoms);
    connect(m_kcoms, &ZrKey::open1, this,
            m_faults.guard([this] { m_kcoms->setcaption(u"Connect"_s); }));
    connect(m_kcoms, &ZrKey::action, this,
            m_faults.guard(this, &MainWindow::communicationsToggleRequested));
    CommsWatch &watch = m_workspace.commsWatch();
    connect(&watch, &CommsWatch::connectLitChanged, m_kcoms,
            m_faults.guard([this](bool lit) { m_kcoms->setlit(lit); }));
    m_kcoms->open();

    LayoutTransfer &transfer = m_workspace.transfer();
    m_kwrite = addButton(units, u"Write"_s, u"kwrite"_s, u"Write layout to VK-1/2"_s);
    m_kverify = addButton(units, u"Verify"_s, u"kverify"_s,
                          u"Read the layout back from the VK-1/2 and compare"_s);
    m_kread = addButton(units, u"Read"_s, u"kread"_s, u"Read layout to VK-1/2"_s);
    // Hidden and disabled, as the units' read-back is; tests reach it.
    m_kread->setVisible(false);
    m_kread->setEnabled(false);
    m_abort = addButton(units, u"Abort"_s, u"BevelButton4"_s, QString());
    m_pwheel = new QProgressBar(row);
    m_pwheel->setObjectName(u"pwheel"_s);
    m_pwheel->setAccessibleName(u"Transfer running"_s);
    // No range: the bar only shows that something is under way.
    m_pwheel->setRange(0, 0);
    m_pwheel->setTextVisible(false);
    m_pwheel->setFixedWidth(60);
    // Its place stays taken while it is hidden, so the keys beside it do not move.
    QSizePolicy wheelPolicy = m_pwheel->sizePolicy();
    wheelPolicy.setRetainSizeWhenHidden(true);
    m_pwheel->setSizePolicy(wheelPolicy);
    m_pwheel->setVisible(false);
    m_pwheel->setEnabled(false);
    connect(m_kwrite, &QPushButton::clicked, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::kwrite));
    LayoutVerifier &verifier = m_workspace.verifier();
    connect(m_kverify, &QPushButton::clicked, &verifier,
            m_faults.guard(&verifier, &LayoutVerifier::kverify));
    connect(&verifier, &LayoutVerifier::verified, this,
            m_faults.guard(this, &MainWindow::showVerdicts));
    connect(&transfer, &LayoutTransfer::runningChanged, m_kverify,
            [this](bool running) { m_kverify->setEnabled(!running); });
    connect(m_kread, &QPushButton::clicked, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::kread));
    connect(m_abort, &QPushButton::clicked, &transfer,
            m_faults.guard(&transfer, &LayoutTransfer::abort));
    connect(&transfer, &LayoutTransfer::ecountChanged, m_ecount,
            m_faults.guard(this, &MainWindow::showErrorCount));
    connect(&transfer, &LayoutTransfer::wheelShownChanged, m_pwheel,
            m_faults.guard([this](bool shown) {
                m_pwheel->setVisible(shown);
                m_pwheel->setEnabled(shown);
            }));
    connect(&transfer, &LayoutTransfer::scrollToTopRequested, this,
            m_faults.guard([this] { m_lbstem->scrollToTop(); }));
    // A test between two layout messages would restart the units' reception.
    connect(&transfer, &LayoutTransfer::runningChanged, m_test,
            [this](bool running) { m_test->setEnabled(!running); });
    // The options in two lines beside the keys, the wheel below them: in one line the
    // group would not fit the window's default width.
    auto *options = new QVBoxLayout;
    options->setSpacing(0);
    units->addLayout(options);
    auto *unitOptions = new QHBoxLayout;
    options->addLayout(unitOptions);
    auto *writeOptions = new QHBoxLayout;
    options->addLayout(writeOptions);
    m_vk1x2 = addCheckBox(unitOptions, u"Two VK-1/2/3's"_s, u"vk1x2"_s);
    m_cbop2 = addCheckBox(unitOptions, u"Two Protools"_s, u"cbop2"_s);
    m_verifyAfterWrite = addCheckBox(writeOptions, u"Verify after write"_s, u"verifyafterwrite"_s);
    writeOptions->addWidget(m_pwheel);
    writeOptions->addStretch(1);
    m_verifyAfterWrite->setChecked(verifier.afterWrite());
    connect(m_verifyAfterWrite, &QCheckBox::toggled, &verifier,
            m_faults.guard(&verifier, &LayoutVerifier::setAfterWrite));
    connect(m_vk1x2, &QCheckBox::toggled, this, m_faults.guard(this, &MainWindow::vk1x2_Action));
    StemLayout &layout = m_workspace.layout();
    connect(m_cbop2, &QCheckBox::toggled, &layout, m_faults.guard([&layout](bool on) {
        layout.history().recordEdit([&layout, on] {
            layout.setCbop2(on);
            return on ? u"Two Protools On"_s : u"Two Protools Off"_s;
        });
    }));

    rowLayout->addStretch(1);
    return row;
}

void MainWindow::showVerdicts(const QList<UnitVerdict> &verdicts)
{
    // One result at a time: a new verify replaces the last one's window.
    delete m_verifyResult;
    m_verifyResult = new VerifyResultDialog(verdicts, this);
    m_verifyResult->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_verifyResult, &VerifyResultDialog::writeAgainRequested, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::kwrite));
    m_verifyResult->show();
}

void MainWindow::Event_Open()
{
    ConfigStore &config = m_workspace.config();
    QPoint position = pos();
    config.getwindowpoz(position, windowName);
    QSize size = this->size();
    config.getwindowsize(size, windowName);
    if (position != pos() || size != this->size()) {
        // The window goes back to the screen it was on, a studio's second monitor too; a
        // place on a screen that has gone, or a hand-edited one, must not put it out of
        // reach or make it larger than the screen.
        QList<QRect> screens;
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            screens.append(primary->availableGeometry());
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const QRect kept = MainWindowPlacement::withinScreen(
            {position, size}, MainWindowPlacement::screenArea(position, screens), minimumSize());
        position = kept.topLeft();
        size = kept.size();
    }
    move(position);
    resize(size);

    m_vk1x2->setChecked(config.getbool(u"vk1x2"_s));
    Setwidths();
    m_panel->cbstemname().setFocus();
    m_opened = true;
}

void MainWindow::Setwidths()
{
    m_lbstem->setColumnWidths(
        StemTableModel::columnWidths(m_showAll->isChecked(), m_vk1x2->isChecked()));
}

void MainWindow::showErrorCount(int count)
{
    const QString number = QString::number(count);
    m_ecount->setText(number);
    // A screen reader announces a label by its name alone: the name carries the count.
    m_ecount->setAccessibleName(u"Transfer errors: "_s + number);
}

void MainWindow::showEditorState()
{
    const QSignalBlocker blocker(m_cbop2);
    m_cbop2->setChecked(m_workspace.layout().cbop2());
}

void MainWindow::vk1x2_Action()
{
    m_workspace.config().putbool(u"vk1x2"_s, m_vk1x2->isChecked());
    Setwidths();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_opened)
        m_faults.run([this] { Event_Moved(); });
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_opened)
        m_faults.run([this] { Event_Resized(); });
}

void MainWindow::Event_Moved()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int availableTop =
        screens.isEmpty() ? 0 : screens.constFirst()->availableGeometry().top();
    const std::optional<QPoint> kept =
        MainWindowPlacement::positionAfterMove(pos(), int(screens.size()), availableTop);
    if (!kept)
        return;
    if (*kept != pos())
        move(*kept);
    m_workspace.config().putwindowpoz(*kept, windowName);
}

void MainWindow::Event_Resized()
{
    m_workspace.config().putwindowsize(size(), windowName);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool mayQuit = false;
    m_faults.run([this, &mayQuit] { mayQuit = m_workspace.document().mayQuit(); });
    if (!mayQuit) {
        event->ignore();
        return;
    }
    event->accept();
    emit quitRequested();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedLayoutFile(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const std::optional<QString> path = droppedLayoutFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // Loaded once the drop is over, so that a question asked first does not hold up the
    // program the file came from.
    QTimer::singleShot(
        0, this, m_faults.guard([this, file = *path] { m_workspace.document().openFile(file); }));
}
