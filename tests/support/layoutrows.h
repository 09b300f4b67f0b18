#pragma once

#include "app/workspace.h"
#include "editor/layoutfiles.h"
#include "editor/stemeditor.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

// Puts `rows`, tab-separated as the lines of a layout file, in place of the table's rows
// the way the user's Load does: one step that can be undone, as from "layout.zrt" in the
// temporary folder, which is not read. "Two Protools" ends as given.
inline void loadLayoutRows(Workspace &workspace, const QStringList &rows, bool twoProtools = false)
{
    const QString path = QDir::temp().filePath(QStringLiteral("layout.zrt"));
    ASSERT_TRUE(workspace.layoutFiles().load(LayoutFiles::Contents{rows, twoProtools}, path));
    if (workspace.layout().cbop2() != twoProtools)
        workspace.editor().setTwoProtools(twoProtools);
}
