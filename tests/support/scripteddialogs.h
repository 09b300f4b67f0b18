#pragma once

#include "platform/dialogprovider.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every text and dialog the program would have shown and answers file
// dialogs from a queue the test fills; an empty queue answers "cancelled".
class ScriptedDialogs final : public DialogProvider
{
public:
    void showMessage(const QString &text) override;
    // Answers from `cautionAnswers`; an empty queue answers Cancel.
    CautionAnswer askCaution(const CautionRequest &request) override;
    QString askOpenFileName(const FileDialogRequest &request) override;
    QString askSaveFileName(const FileDialogRequest &request) override;

    QStringList messages;
    QStringList fileAnswers;
    QList<CautionRequest> cautionRequests;
    QList<CautionAnswer> cautionAnswers;
    // Runs while a caution dialog is open, before it is answered, where the real modal
    // dialog runs its own event loop.
    std::function<void()> whileCautionOpen;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;

private:
    QString nextFileAnswer();
};
