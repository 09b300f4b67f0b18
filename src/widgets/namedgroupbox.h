#pragma once

#include <QString>

class QGroupBox;
class QWidget;

// A group box that assistive technology announces by its own caption (without the
// blanks that pad some captions), never by the title of a group around it.
QGroupBox *newNamedGroupBox(const QString &caption, QWidget *parent);
