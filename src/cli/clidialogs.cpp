#include "cli/clidialogs.h"

#include "cli/clioutput.h"

CautionAnswer CliDialogs::askCaution(const CautionRequest &request)
{
    m_output.messageLines(
        (request.message.trimmed() + QLatin1StringView(": ") + request.explanation.trimmed())
            .split(u'\n'));
    return CautionAnswer::Cancel;
}

void CliDialogs::showMessage(const QString &text)
{
    // The program joins the lines of a message box with line feeds.
    m_output.messageLines(text.split(u'\n'));
}
