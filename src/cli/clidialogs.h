#pragma once

#include "platform/dialogprovider.h"

class CliOutput;

// The program's message boxes as lines of the output. No question is asked: a restart
// after a timeout is the caller's choice, so every caution dialog is answered Cancel.
class CliDialogs final : public DialogProvider
{
public:
    explicit CliDialogs(CliOutput &output) : m_output(output) {}

    void showMessage(const QString &text) override;
    CautionAnswer askCaution(const CautionRequest &request) override;
    QString askOpenFileName(const FileDialogRequest &) override { return {}; }
    QString askSaveFileName(const FileDialogRequest &) override { return {}; }

private:
    CliOutput &m_output;
};
