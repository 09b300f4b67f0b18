#pragma once

#include "platform/dialogprovider.h"

// Dialogs that show nothing and answer every question with Cancel, for runs that have
// nobody to ask: the fuzzers and the benchmarks.
class SilentDialogs final : public DialogProvider
{
public:
    void showMessage(const QString &) override {}
    CautionAnswer askCaution(const CautionRequest &) override { return CautionAnswer::Cancel; }
    QString askOpenFileName(const FileDialogRequest &) override { return {}; }
    QString askSaveFileName(const FileDialogRequest &) override { return {}; }
};
