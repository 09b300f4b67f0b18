/*
 * Returns the build's version, commit and date from the generated constants, and joins them into
 * the --version line.
 */
#include "version/buildinfo.h"

#include "version/buildvalues.h"

using namespace Qt::StringLiterals;

namespace buildinfo {

QString version()
{
    return QStringLiteral(VK_VERSION);
}

QString commit()
{
    return QStringLiteral(VK_COMMIT);
}

QString buildDate()
{
    return QStringLiteral(VK_BUILD_DATE);
}

QString versionLine()
{
    const QString line = u"vk-layout "_s + version();
    // The value "unknown" drops the commit part, giving just "vk-layout <version>".
    return commit() == u"unknown"_s ? line : line + u" (commit "_s + commit() + u')';
}

} // namespace buildinfo
