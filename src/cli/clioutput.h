#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdio>

// Where a run's results go: lines for people on standard output, or one JSON object a
// line; messages on standard error (as "message" objects in JSON); a progress bar on
// standard error while a transfer runs, when that is a terminal.
class CliOutput
{
public:
    explicit CliOutput(bool json, std::FILE *out = stdout, std::FILE *err = stderr);

    // `text` for people, `object` for programs.
    void result(const QString &text, const QJsonObject &object);
    void message(const QString &text);
    // `done` of `total`; shown only when it changes the bar.
    void progress(const QString &phase, int done, int total);
    void endProgress();

private:
    void line(std::FILE *stream, const QString &text);

    bool m_json;
    std::FILE *m_out;
    std::FILE *m_err;
    bool m_terminal;
    int m_shownPercent = -1;
    QString m_shownPhase;
};
