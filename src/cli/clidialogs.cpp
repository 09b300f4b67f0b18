#include "cli/clidialogs.h"

#include "cli/clioutput.h"

CautionAnswer CliDialogs::askCaution(const CautionRequest &request)
{
    m_output.message(request.message.trimmed() + QLatin1StringView(": ") +
                     request.explanation.trimmed());
    return CautionAnswer::Cancel;
}

void CliDialogs::showMessage(const QString &text)
{
    m_output.message(text);
}
