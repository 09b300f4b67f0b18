#pragma once

#include "editor/stemeditor.h"
#include "editor/stemlayout.h"
#include "editor/stemnamelist.h"
#include "editor/stemslotchooser.h"
#include "editor/stemtablemodel.h"
#include "editor/trackformats.h"
#include "settings/configstore.h"
#include "tests/support/scripteddialogs.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The editor's logic without any window: a table, the formats, the name list, the
// slot chooser and the editor, on a settings store of their own.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture();

    // Puts a stem text into the name box, picks a format key and presses Add.
    void addStem(const QString &text, int formatKey);
    // The same for a run of objects.
    void addObjects(const QString &text, const QString &prefix, int quantity);
    // Uses a user-defined channel list of `count` entries on the lit key.
    void useChannelList(int count);

    QStringList column(int column) const;
    QStringList row(int row) const;

    QTemporaryDir folder;
    ConfigStore config{folder.path()};
    ScriptedDialogs dialogs;
    StemLayout layout{config};
    StemTableModel &table = layout.table();
    QAbstractItemModelTester tester{&table, QAbstractItemModelTester::FailureReportingMode::Fatal};
    TrackFormats formats{config};
    StemNameList names{config, QStringLiteral("cbstemname"), 0};
    StemSlotChooser chooser{layout};
    StemEditor editor{layout, formats, names, chooser, dialogs};
};
