/*
 * Writes a run's results and messages, either as text lines for people or as compact JSON objects
 * one a line, and draws a progress line on standard error. progress, endProgress and every result
 * or message share the shown percent, phase and line. Each result or message first calls
 * endProgress, which ends a drawn bar with a line feed so the next output starts on its own line,
 * then marks nothing as shown.
 */
#include "cli/clioutput.h"

#include "platform/consoleterminal.h"
#include "protocol/transferprogress.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// At 50 percent, 15 '#' then 15 '.' fill the brackets.
constexpr int barWidth = 30;

// A terminal acts on control characters: a name holding ESC could recolour it or move
// the cursor, one holding a line feed could pass for a line of its own. Backslashes stay
// as they are, so that paths read as typed; --json gives the exact text.
QString shown(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'\t')
            escaped += u"\\t";
        else if (code == u'\n')
            escaped += u"\\n";
        else if (code == u'\r')
            escaped += u"\\r";
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            escaped += u"\\x"_s + QString::number(code, 16).rightJustified(2, u'0');
        else
            escaped += character;
    }
    return escaped;
}

} // namespace

// Asks the console whether err is a terminal, which decides whether a bar is drawn at all.
CliOutput::CliOutput(bool json, std::FILE *out, std::FILE *err)
    : CliOutput(json, out, err, consoleterminal::isTerminal(err))
{
}

CliOutput::CliOutput(bool json, std::FILE *out, std::FILE *err, bool errIsTerminal)
    : m_json(json), m_out(out), m_err(err), m_terminal(errIsTerminal)
{
}

void CliOutput::line(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    // Flushed line by line, so each line shows at once during a long transfer.
    std::fflush(stream);
}

void CliOutput::jsonLine(const QJsonObject &object)
{
    line(m_out, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void CliOutput::result(const QString &text, const QJsonObject &object)
{
    endProgress();
    if (m_json)
        jsonLine(object);
    else
        line(m_out, shown(text));
}

void CliOutput::resultColumns(const QStringList &columns, const QJsonObject &object)
{
    endProgress();
    if (m_json)
        return jsonLine(object);
    QStringList shownColumns;
    for (const QString &column : columns)
        shownColumns.append(shown(column));
    line(m_out, shownColumns.join(u'\t'));
}

void CliOutput::message(const QString &text)
{
    endProgress();
    if (m_json)
        jsonLine({{u"message"_s, text}});
    else
        line(m_err, shown(text));
}

void CliOutput::messageLines(const QStringList &lines)
{
    endProgress();
    if (m_json)
        return jsonLine({{u"message"_s, lines.join(u'\n')}});
    for (const QString &text : lines)
        line(m_err, shown(text));
}

void CliOutput::progress(const QString &phase, int sent, int total, qint64 msLeft)
{
    // sent * 100 is computed in 64 bits and clamped to 0–100. A total of 0 gives 0, and 3 of 8
    // gives 37.
    const int percent = total > 0 ? int(std::clamp<qint64>(qint64(sent) * 100 / total, 0, 100)) : 0;
    if (m_json) {
        // The counts and time left alone never produce a new JSON line; a change in percent or
        // phase does.
        if (percent == m_shownPercent && phase == m_shownPhase)
            return;
        m_shownPercent = percent;
        m_shownPhase = phase;
        jsonLine({{u"progress"_s,
                   QJsonObject{{u"phase"_s, phase},
                               {u"percent"_s, percent},
                               {u"message"_s, sent},
                               {u"messages"_s, total},
                               {u"secondsLeft"_s, (std::max<qint64>(msLeft, 0) + 999) / 1000}}}});
        return;
    }
    // When err is not a terminal, nothing is recorded as shown, so endProgress writes no line
    // feed.
    if (!m_terminal)
        return;
    const int filled = percent * barWidth / 100;
    QString line =
        u"%1 [%2%3] %4 %"_s.arg(phase, QString(filled, u'#'), QString(barWidth - filled, u'.'),
                                QString::number(percent).rightJustified(3));
    if (const QString words = transferprogress::text(sent, total, msLeft); !words.isEmpty())
        line += u"  "_s + words;
    if (line == m_shownLine)
        return;
    // Blanks over what a longer line before left at the end.
    const qsizetype shownLength = m_shownLine.size();
    m_shownPercent = percent;
    m_shownPhase = phase;
    m_shownLine = line;
    // '\r' goes back to the start of the line, and padding to the previous length blanks its tail.
    // A 55-character line drawn after a 60-character one gets 5 spaces.
    const QByteArray bytes = (u'\r' + line.leftJustified(shownLength)).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), m_err);
    std::fflush(m_err);
}

void CliOutput::endProgress()
{
    // -1 means no progress is shown, so there is nothing to end.
    if (m_shownPercent < 0)
        return;
    if (!m_json && m_terminal)
        std::fputs("\n", m_err);
    m_shownPercent = -1;
    m_shownPhase.clear();
    m_shownLine.clear();
}
