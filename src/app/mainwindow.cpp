#include "app/mainwindow.h"

#include "app/aboutfacts.h"
#include "app/mainmenus.h"
#include "app/mainwindowplacement.h"
#include "app/workspace.h"
#include "editor/layoutdocument.h"
#include "editor/layoutfiles.h"
#include "editor/layouthistory.h"
#include "editor/stemeditor.h"
#include "editor/stempanel.h"
#include "editor/stemtablemodel.h"
#include "settings/configstore.h"
#include "widgets/zrcombobox.h"
#include "widgets/zrlistbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const auto windowName = u"main"_s;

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

} // namespace

MainWindow::MainWindow(Workspace &workspace, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_workspace(workspace), m_faults(workspace.faults()), m_trackSheet(workspace, *this)
{
    StemEditor &editor = m_workspace.editor();
    setObjectName(windowName);
    // "[*]" is where the platform's mark of unsaved changes goes.
    setWindowTitle(u"VAZero-Ruv/Ovi[*]"_s);
    setAcceptDrops(true);
    setMinimumSize(64, 64);
    resize(defaultWidth, defaultHeight);
    m_menus = std::make_unique<MainMenus>(*menuBar(), m_workspace);
    connect(m_menus.get(), &MainMenus::quitRequested, this, &MainWindow::quitRequested);
    connect(m_menus.get(), &MainMenus::printTrackSheetRequested, &m_trackSheet,
            &TrackSheetPrinter::print);
    connect(m_menus.get(), &MainMenus::communicationsRequested, this,
            &MainWindow::communicationsRequested);
    connect(m_menus.get(), &MainMenus::trafficMonitorRequested, this,
            &MainWindow::trafficMonitorRequested);
    connect(m_menus.get(), &MainMenus::aboutRequested, this,
            m_faults.guard(this, &MainWindow::showAbout));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 6);
    m_keys = new TopKeyRow(m_workspace);
    layout->addWidget(m_keys);
    connect(m_keys, &TopKeyRow::trafficMonitorRequested, this,
            &MainWindow::trafficMonitorRequested);
    connect(m_keys, &TopKeyRow::communicationsToggleRequested, this,
            &MainWindow::communicationsToggleRequested);
    connect(m_keys, &TopKeyRow::columnsChanged, this, &MainWindow::Setwidths);
    LayoutVerifier &verifier = m_workspace.verifier();
    connect(&verifier, &LayoutVerifier::verified, this,
            m_faults.guard(this, &MainWindow::showVerdicts));
    connect(&m_workspace.transfer(), &LayoutTransfer::scrollToTopRequested, this,
            m_faults.guard([this] { m_lbstem->scrollToTop(); }));

    auto *work = new QHBoxLayout;
    m_lbstem = new ZrListBox(central);
    m_lbstem->setObjectName(u"lbstem"_s);
    m_lbstem->setAccessibleName(u"Stem table"_s);
    m_lbstem->horizontalHeader()->setAccessibleName(u"Stem table headings"_s);
    m_lbstem->setModel(&m_workspace.stemTableModel());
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
    connect(&m_workspace.history(), &LayoutHistory::modifiedChanged, this,
            [this](bool modified) { setWindowModified(modified); });

    // Reading order: the groups along the top, the table, then the panel.
    QList<QWidget *> order = m_keys->readingOrder();
    order << m_lbstem << &m_panel->cbstemname();
    for (qsizetype index = 1; index < order.size(); ++index)
        setTabOrder(order.at(index - 1), order.at(index));

    // The controls open first: format keys, then the table's columns.
    m_panel->openKeys();
    Setwidths();
}

MainWindow::~MainWindow() = default;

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

void MainWindow::showAbout()
{
    if (!m_about) {
        m_about = new AboutDialog(AboutFacts::of(m_workspace).lines(), this);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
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

    m_keys->vk1x2().setChecked(config.getbool(u"vk1x2"_s));
    Setwidths();
    m_panel->cbstemname().setFocus();
    m_opened = true;
}

void MainWindow::Setwidths()
{
    m_lbstem->setColumnWidths(
        StemTableModel::columnWidths(m_keys->showAll().isChecked(), m_keys->vk1x2().isChecked()));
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
