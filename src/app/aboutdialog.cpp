/*
 * Shows the given lines in a selectable plain-text label, each cut to 200 characters by
 * elidedtext::elided, above Copy and Close buttons. The constructor keeps the lines uncut in
 * m_lines, so copy() puts on the clipboard the full text even where the label shows a shortened
 * line. Close and the close key reject the dialog; Copy leaves it open.
 */
#include "app/aboutdialog.h"

#include "text/elidedtext.h"
#include "widgets/closekey.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A path can be as long as the system allows; the window stays on the screen, and Copy
// gives the whole line.
constexpr qsizetype maxShownLength = 200;

} // namespace

AboutDialog::AboutDialog(const QStringList &lines, QWidget *parent)
    : QDialog(parent), m_lines(lines)
{
    setObjectName(u"about"_s);
    setWindowTitle(u"About vk-layout"_s);
    auto *layout = new QVBoxLayout(this);
    QStringList shown;
    // Each line is cut on its own, so one long path does not shorten the others.
    for (const QString &line : lines)
        shown.append(elidedtext::elided(line, maxShownLength));
    auto *text = new QLabel(shown.join(u'\n'), this);
    text->setObjectName(u"abouttext"_s);
    // The paths are the user's folder names: shown as they are, never as markup.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Strong focus lets the keyboard reach the label with Tab and select its text.
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(u"About vk-layout"_s);
    layout->addWidget(text);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copyButton = buttons->addButton(u"Copy"_s, QDialogButtonBox::ActionRole);
    copyButton->setObjectName(u"copy"_s);
    copyButton->setToolTip(u"Copy these lines for a problem report"_s);
    QPushButton *closeButton = buttons->addButton(u"Close"_s, QDialogButtonBox::RejectRole);
    closeButton->setObjectName(u"close"_s);
    // Close is the default button, so Enter closes the dialog.
    closeButton->setDefault(true);
    connect(copyButton, &QPushButton::clicked, this, &AboutDialog::copy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setCloseKey(this, closeButton);
    layout->addWidget(buttons);
    // Tab moves from the text to Copy to Close, and focus starts on Copy.
    setTabOrder(text, copyButton);
    setTabOrder(copyButton, closeButton);
    copyButton->setFocus();
}

void AboutDialog::copy() const
{
    // The clipboard check skips copying where the platform gives no clipboard.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_lines.join(u'\n'));
}
