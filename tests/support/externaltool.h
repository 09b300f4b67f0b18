#pragma once

#include <QString>
#include <QStringList>

// Runs a tool the setup script installs (python3, pdfinfo, pdftotext) and returns what
// it printed; a missing tool, a hang or a failing status fails the test.
QString runExternalTool(const QString &tool, const QStringList &arguments);
