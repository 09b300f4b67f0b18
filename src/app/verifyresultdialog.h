#pragma once

#include "app/layoutverifier.h"

#include <QDialog>

// What a verify found, unit by unit: a line for a unit that holds the layout, a table of
// the cells that differ for one that does not. "Write again" asks for a new write.
class VerifyResultDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VerifyResultDialog)

public:
    explicit VerifyResultDialog(const QList<UnitVerdict> &verdicts, QWidget *parent = nullptr);

signals:
    void writeAgainRequested();
};
