#include "app/tracksheetprinter.h"

#include "app/workspace.h"
#include "editor/layoutdocument.h"
#include "editor/tracksheet.h"
#include "platform/dialogprovider.h"
#include "platform/faultguard.h"
#include "widgets/closekey.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTextDocument>

using namespace Qt::StringLiterals;

TrackSheetPrinter::TrackSheetPrinter(Workspace &workspace, QWidget &window)
    : m_workspace(workspace), m_window(window)
{
}

TrackSheetPrinter::~TrackSheetPrinter()
{
    // The preview draws on the printer, so it goes first.
    delete m_preview;
}

void TrackSheetPrinter::print()
{
    delete m_preview;
    // One printer for the run, so that the printer and page the user chose stay chosen;
    // at the printer's own resolution the sheet is laid out as in a PDF file.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(TrackSheet::paperSize(m_workspace.locale())));
        // Printing adds a margin of 2 cm to the sheet.
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    m_printer->setDocName(u"Track Sheet "_s + m_workspace.document().displayName());
    m_preview = new QPrintPreviewDialog(m_printer.get(), &m_window);
    m_preview->setObjectName(u"trackSheetPreview"_s);
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview->setWindowTitle(u"Track Sheet"_s);
    setCloseKey(m_preview);
    connect(m_preview, &QPrintPreviewDialog::paintRequested, this,
            m_workspace.faults().guard(this, &TrackSheetPrinter::paint));
    m_preview->open();
}

void TrackSheetPrinter::paint(QPrinter *target)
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
