#pragma once

#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

class QWidget;
class Workspace;

// "Print Track Sheet…": the layout's track sheet in a preview over the main window, from
// which it goes to a printer or a PDF file.
class TrackSheetPrinter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackSheetPrinter)

public:
    TrackSheetPrinter(Workspace &workspace, QWidget &window);
    ~TrackSheetPrinter() override;

    // The track sheet's preview while it is open.
    QPrintPreviewDialog *preview() const { return m_preview; }
    void print();

private:
    void paint(QPrinter *target);

    Workspace &m_workspace;
    QWidget &m_window;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_preview;
};
