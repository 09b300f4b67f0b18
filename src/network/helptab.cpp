/*
 * Fills the Help tab with a single help text explaining that the computer and the units must share
 * a subnet to communicate.
 */
#include "network/helptab.h"

#include "network/commswidgets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HelpTab::HelpTab(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHelpText(
        {u"Subnet Address"_s,
         u"Although Discovery is possible when the computer is on a different subnet the "
         "computer and the DE-1r2/OV-2/ER-3 must be on the same subnet to communicate.  "_s},
        u"TextArea2"_s, this));
}
