#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>

// Where a run's results go: lines for people on standard output, or one JSON object a
// line; messages on standard error (as "message" objects in JSON); a progress bar on
// standard error while a transfer runs, when that is a terminal.
// Lines for people carry names from files and datagrams, so their control characters
// are shown as escapes: \t, \n and \r, and \xHH (two lower-case hexadecimal digits) for
// the others below 0x20, 0x7F and 0x80 to 0x9F. JSON keeps the text exactly.
class CliOutput
{
public:
    explicit CliOutput(bool json, std::FILE *out = stdout, std::FILE *err = stderr);
    // Whether `err` is a terminal given rather than asked of the system.
    CliOutput(bool json, std::FILE *out, std::FILE *err, bool errIsTerminal);

    // `text` for people, `object` for programs.
    void result(const QString &text, const QJsonObject &object);
    // `columns` for people, separated by tabs, `object` for programs.
    void resultColumns(const QStringList &columns, const QJsonObject &object);
    void message(const QString &text);
    // A message of several lines, such as the program's message boxes hold; in JSON one
    // "message" with the lines joined by line feeds.
    void messageLines(const QStringList &lines);
    // The `sent`th message of `total`, `msLeft` to go: on a terminal the bar and the words
    // the main window shows beside its wheel, redrawn when they change; in JSON a line
    // each time the percentage changes.
    void progress(const QString &phase, int sent, int total, qint64 msLeft);
    void endProgress();

private:
    void line(std::FILE *stream, const QString &text);
    void jsonLine(const QJsonObject &object);

    bool m_json;
    std::FILE *m_out;
    std::FILE *m_err;
    bool m_terminal;
    int m_shownPercent = -1;
    QString m_shownPhase;
    QString m_shownLine;
};
