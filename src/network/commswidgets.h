#pragma once

#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QWidget;

// The pieces the communications window's tabs share.

// A key named for tests and scripts, never a default key.
QPushButton *newCommsButton(const QString &caption, const QString &name, QWidget *parent);
// A read-only help text; its first line names it for assistive technology.
QPlainTextEdit *newHelpText(const QStringList &lines, const QString &name, QWidget *parent);
