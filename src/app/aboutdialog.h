#pragma once

#include <QDialog>
#include <QStringList>

// Help > "About vk-layout": the build, the Qt it runs on, the licence and where the
// program keeps its files, with "Copy" for a problem report.
class AboutDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)

public:
    explicit AboutDialog(const QStringList &lines, QWidget *parent = nullptr);

    // Puts the lines on the clipboard, whole, one a line.
    void copy() const;

private:
    QStringList m_lines;
};
