#include "cli/clioutput.h"

#include <QJsonDocument>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int barWidth = 30;

} // namespace

CliOutput::CliOutput(bool json, std::FILE *out, std::FILE *err)
    : m_json(json), m_out(out), m_err(err), m_terminal(isatty(fileno(err)) == 1)
{
}

void CliOutput::line(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

void CliOutput::result(const QString &text, const QJsonObject &object)
{
    endProgress();
    line(m_out,
         m_json ? QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) : text);
}

void CliOutput::message(const QString &text)
{
    endProgress();
    if (m_json)
        line(m_out,
             QString::fromUtf8(
                 QJsonDocument(QJsonObject{{u"message"_s, text}}).toJson(QJsonDocument::Compact)));
    else
        line(m_err, text);
}

void CliOutput::progress(const QString &phase, int done, int total)
{
    const int percent = total > 0 ? std::clamp(done * 100 / total, 0, 100) : 0;
    if (percent == m_shownPercent && phase == m_shownPhase)
        return;
    m_shownPercent = percent;
    m_shownPhase = phase;
    if (m_json) {
        line(m_out,
             QString::fromUtf8(
                 QJsonDocument(QJsonObject{{u"progress"_s, QJsonObject{{u"phase"_s, phase},
                                                                       {u"percent"_s, percent}}}})
                     .toJson(QJsonDocument::Compact)));
        return;
    }
    if (!m_terminal)
        return;
    const int filled = percent * barWidth / 100;
    const QString bar =
        u"\r%1 [%2%3] %4 %"_s.arg(phase, QString(filled, u'#'), QString(barWidth - filled, u'.'),
                                  QString::number(percent).rightJustified(3));
    const QByteArray bytes = bar.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), m_err);
    std::fflush(m_err);
}

void CliOutput::endProgress()
{
    if (m_shownPercent < 0)
        return;
    if (!m_json && m_terminal)
        std::fputs("\n", m_err);
    m_shownPercent = -1;
    m_shownPhase.clear();
}
