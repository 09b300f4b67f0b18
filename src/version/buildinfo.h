#pragma once

#include <QString>

// The build a program came from, as its --version and the About box tell it.
namespace buildinfo {

// The project's version, "0.2.0".
QString version();
// What `git describe --always --dirty` said when the build was configured, or "unknown"
// for sources that were no git checkout.
QString commit();
// The day the build was configured, "2026-12-14".
QString buildDate();
// The line each of the programs prints for --version: "vk-layout 0.2.0 (commit 9e51a05)",
// without the commit when it is unknown.
QString versionLine();

} // namespace buildinfo
