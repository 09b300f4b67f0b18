/*
 * Each call records its request before answering, so a test can check what was asked even when the
 * answer queue is empty. Queued answers are taken from the front.
 */
#include "tests/support/scripteddialogs.h"

void ScriptedDialogs::showMessage(const QString &text)
{
    messages.append(text);
}

CautionAnswer ScriptedDialogs::askCaution(const CautionRequest &request)
{
    cautionRequests.append(request);
    // The hook runs after the request is recorded and before an answer is taken, so it can still
    // add answers to the queue.
    if (whileCautionOpen)
        whileCautionOpen();
    return cautionAnswers.isEmpty() ? CautionAnswer::Cancel : cautionAnswers.takeFirst();
}

QString ScriptedDialogs::askOpenFileName(const FileDialogRequest &request)
{
    openRequests.append(request);
    return nextFileAnswer();
}

QString ScriptedDialogs::askSaveFileName(const FileDialogRequest &request)
{
    saveRequests.append(request);
    return nextFileAnswer();
}

QString ScriptedDialogs::nextFileAnswer()
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}
