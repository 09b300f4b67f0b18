/*
 * Looks the tool up on PATH and runs it synchronously. Each failure is a non-fatal gtest one, so
 * the caller still gets whatever standard output was read.
 */
#include "tests/support/externaltool.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

QString runExternalTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: scripts/setup installs it";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds for the tool to finish.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
