/*
 * Implements the dialog service with Qt message boxes and file dialogs, each modal over the window
 * set by setParentWindow(). Each call blocks until the user answers. It returns the chosen button
 * as a CautionAnswer, or the chosen path, which is empty when the user cancels a file dialog.
 */
#include "widgets/widgetdialogprovider.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

void WidgetDialogProvider::showMessage(const QString &text)
{
    // m_parentWindow is a QPointer, so a destroyed or unset window gives a box with no parent
    // rather than a dangling one.
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, m_parentWindow);
    // Messages quote file names and units' texts: markup in them is shown, not rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

CautionAnswer WidgetDialogProvider::askCaution(const CautionRequest &request)
{
    QMessageBox box(QMessageBox::Warning, QString(), request.message, QMessageBox::NoButton,
                    m_parentWindow);
    box.setInformativeText(request.explanation);
    box.setTextFormat(Qt::PlainText);
    // setTextFormat() leaves the informative text's own label, which Qt names, alone.
    if (auto *informative = box.findChild<QLabel *>(u"qt_msgbox_informativelabel"_s))
        informative->setTextFormat(Qt::PlainText);
    // An empty caption adds no button and yields nullptr, so a request may leave out the alternate
    // or cancel choice.
    const auto addButton = [&box](const QString &caption, QMessageBox::ButtonRole role) {
        return caption.isEmpty() ? nullptr : box.addButton(caption, role);
    };
    QAbstractButton *action = addButton(request.actionCaption, QMessageBox::AcceptRole);
    QAbstractButton *alternate = addButton(request.alternateCaption, QMessageBox::DestructiveRole);
    addButton(request.cancelCaption, QMessageBox::RejectRole);
    // addButton() with a caption creates a QPushButton, which the cast restores. Without an action
    // button, no default is set.
    if (action)
        box.setDefaultButton(static_cast<QPushButton *>(action));
    box.exec();
    // clickedButton() identifies the answer. The cancel button, closing the box, or no click all
    // end as Cancel.
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == action)
        return CautionAnswer::Action;
    if (clicked && clicked == alternate)
        return CautionAnswer::Alternate;
    return CautionAnswer::Cancel;
}

QString WidgetDialogProvider::askOpenFileName(const FileDialogRequest &request)
{
    // The start path joins folder and suggested name. An absolute suggested name is kept as it is.
    return QFileDialog::getOpenFileName(m_parentWindow, request.title,
                                        QDir(request.initialFolder).filePath(request.suggestedName),
                                        request.filter);
}

QString WidgetDialogProvider::askSaveFileName(const FileDialogRequest &request)
{
    return QFileDialog::getSaveFileName(m_parentWindow, request.title,
                                        QDir(request.initialFolder).filePath(request.suggestedName),
                                        request.filter);
}
