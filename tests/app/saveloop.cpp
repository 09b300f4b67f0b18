// Saves the settings and a layout file over and over, each save one generation: every
// settings key and every layout row carries the generation's number. The kill test
// ends it with SIGKILL at random moments and reads what it left.
//
//   vk-save-loop SETTINGS_FOLDER LAYOUT_FILE
#include "editor/layoutfiles.h"
#include "editor/stemlayout.h"
#include "editor/stemtablemodel.h"
#include "platform/dialogprovider.h"
#include "settings/configstore.h"
#include "tests/app/saveloopgeneration.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The save dialog always names the same layout file.
class FixedSaveDialog final : public DialogProvider
{
public:
    explicit FixedSaveDialog(QString path) : m_path(std::move(path)) {}

    void showMessage(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    CautionAnswer askCaution(const CautionRequest &) override { return CautionAnswer::Cancel; }
    QString askOpenFileName(const FileDialogRequest &) override { return {}; }
    QString askSaveFileName(const FileDialogRequest &) override { return m_path; }

private:
    QString m_path;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: vk-save-loop SETTINGS_FOLDER LAYOUT_FILE\n");
        return 2;
    }
    ConfigStore config(arguments.at(1));
    config.initconfig(QString::fromLatin1(saveloop::settingsName));
    FixedSaveDialog dialogs(arguments.at(2));
    StemLayout layout(config);
    LayoutFiles files(layout, config, dialogs, arguments.at(1));
    // What the program does when it starts.
    files.removeInterruptedSaves();

    // Missing, the key reads -1; the first generation is 1, so that 0 means none.
    int generation = std::max(config.getint(QString::fromLatin1(saveloop::generationKey)), 0);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ++generation;
        // One user action: the settings file is written once, with every key.
        config.actionStarted();
        for (const QString &key : saveloop::settingsKeys())
            config.putint(key, generation);
        config.actionFinished();

        layout.table().removeAllRows();
        for (int row = 0; row < saveloop::layoutRows; ++row)
            layout.table().Rowadd(saveloop::rowText(row, generation));
        files.ksave();
    }
}
