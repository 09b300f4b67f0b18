#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CliOutput;
class DeviceTable;
class LayoutTransfer;
struct UnitVerdict;

// What a run reports as it ends: one result line for people, one JSON object for
// programs, for each thing it found; and a transfer's progress while it runs.
class CliReport
{
public:
    explicit CliReport(CliOutput &output);

    // "check": each finding in `file`, then their count.
    void findings(const QString &file, const QStringList &findings);
    // "discover": a line for each unit that answered, then how many did; returns that.
    int discovered(const DeviceTable &table);
    void written(const QString &file, bool completed);
    // The verify after a write: the differences and a verdict for each unit; true when
    // every unit holds the layout.
    bool verified(const QList<UnitVerdict> &verdicts);
    void read(const QString &file, int rows);
    void setConfirmed(bool confirmed);
    // The bar of a write, a read or a verify under way.
    void progress(const LayoutTransfer &transfer);

private:
    void unit(const DeviceTable &table, int role, int row);

    CliOutput &m_output;
};
