// The floor of the program's start-up and idle figures: the same visible window as the
// program's at its first paint (the menus with their items, the captioned groups with
// their keys, fields, check boxes and radio buttons, and the stem table with its
// columns), built from the plain description below with Qt's stock widgets and nothing
// else: no logic, no settings, no network, no serial port. It is written apart from the
// program's window code, so that a change there cannot move the floor. A second window
// with a table stands in for the communications window, and a 50 ms timer that does
// nothing for the heartbeat.
#include "benchmarks/probe/startupprobe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

struct MenuItem
{
    const char *caption;
    // "" for none; a caption of "-" is a separator.
    const char *shortcut = "";
};

struct Menu
{
    const char *caption;
    std::initializer_list<MenuItem> items;
};

const std::initializer_list<Menu> menus{
    {"&File",
     {{"&Open…", "Ctrl+O"},
      {"&Save…", "Ctrl+S"},
      {"Open &Recent"},
      {"-"},
      {"&Print Track Sheet…", "Ctrl+P"},
      {"&Export…"},
      {"-"},
      {"&Quit", "Ctrl+Q"}}},
    {"&Edit",
     {{"&Undo", "Ctrl+Z"},
      {"&Redo", "Ctrl+Shift+Z"},
      {"-"},
      {"Cu&t", "Ctrl+X"},
      {"&Copy", "Ctrl+C"},
      {"&Paste", "Ctrl+V"},
      {"&Delete"},
      {"-"},
      {"Select &All", "Ctrl+A"}}},
    {"view", {{"Comm Port"}, {"V2 Cmds"}}},
    {"&Help", {{"&About vk-layout"}}},
};

enum class Kind { Button, LitKey, CheckBox, Radio, Field, Choice, Label, Wheel };

struct Control
{
    Kind kind;
    const char *text = "";
    bool hidden = false;
};

struct Group
{
    const char *caption;
    std::initializer_list<Control> controls;
    bool hidden = false;
};

// The row of groups along the top of the window.
const std::initializer_list<Group> topGroups{
    {"Clear", {{Kind::Button, "All"}, {Kind::Button, "Selected"}}},
    {"Disk", {{Kind::Button, "Load"}, {Kind::Button, "Save"}}},
    {"Communcations Test ",
     {{Kind::Button, "view comms"},
      {Kind::CheckBox, "show all"},
      {Kind::Button, "Test"},
      {Kind::Label, "Error v "},
      {Kind::Label, "0"}}},
    {"O/P#1 Start Track", {{Kind::Field, "1"}, {Kind::Button, "+"}, {Kind::Button, "-"}}, true},
    {"VK-1/2/3",
     {{Kind::LitKey, "Connect"},
      {Kind::Button, "Write"},
      {Kind::Button, "Read", true},
      {Kind::Button, "Verify"},
      {Kind::Button, "Abort"},
      {Kind::Wheel, "", true},
      {Kind::Label, "", true},
      {Kind::CheckBox, "Two VK-1/2/3's"},
      {Kind::CheckBox, "Two Protools"},
      {Kind::CheckBox, "Verify after write"}}},
};

// The groups of the "Add/Modify Stem" panel, top to bottom.
const std::initializer_list<Group> stemGroups{
    {"StemName, Description", {{Kind::Choice}, {Kind::Button, "Add"}, {Kind::Button, "Remove"}}},
    {"Track Format             ",
     {{Kind::LitKey, "Mono"},
      {Kind::LitKey, "Stereo"},
      {Kind::LitKey, "5.1"},
      {Kind::LitKey, "7.1"},
      {Kind::LitKey, "9.1"},
      {Kind::Field}}},
    {"Objects       ",
     {{Kind::Label, "Prefix"},
      {Kind::Field, "O"},
      {Kind::Label, "Qty"},
      {Kind::Field, "10"},
      {Kind::Button, "+"},
      {Kind::Button, "-"},
      {Kind::LitKey, "Obj"}}},
    {"Port  ", {{Kind::Radio, "O/P#1"}, {Kind::Radio, "O/P#2 (I/P)", true}}},
};

const std::initializer_list<const char *> stemButtons{"Delete", "Add", "Update"};

struct Column
{
    const char *heading;
    bool hidden = false;
};

const std::initializer_list<Column> stemColumns{
    {"Description"}, {"Name"}, {"VK #1"},       {"VK #2"},  {"Index", true}, {"tracks", true},
    {"Fmt/Obj"},     {"Len"},  {"Start Track"}, {"S.Safe"}, {"P.Mast"},      {"Port"}};

QWidget *control(const Control &description)
{
    const QString text = QString::fromUtf8(description.text);
    QWidget *widget = nullptr;
    switch (description.kind) {
    case Kind::Button:
        widget = new QPushButton(text);
        break;
    case Kind::LitKey: {
        // A lit key is a key with a coloured face.
        auto *key = new QPushButton(text);
        key->setFlat(true);
        key->setAutoFillBackground(true);
        QPalette palette = key->palette();
        palette.setColor(QPalette::Button, QColor(0x24, 0x4F, 0x6E));
        palette.setColor(QPalette::ButtonText, Qt::white);
        key->setPalette(palette);
        widget = key;
        break;
    }
    case Kind::CheckBox:
        widget = new QCheckBox(text);
        break;
    case Kind::Radio:
        widget = new QRadioButton(text);
        break;
    case Kind::Field:
        widget = new QLineEdit(text);
        break;
    case Kind::Choice: {
        auto *choice = new QComboBox;
        choice->setEditable(true);
        widget = choice;
        break;
    }
    case Kind::Label:
        widget = new QLabel(text);
        break;
    case Kind::Wheel:
        widget = new QProgressBar;
        break;
    }
    widget->setVisible(!description.hidden);
    return widget;
}

// The controls in a row, tightly spaced as the program's are; a group of many controls
// has its check boxes in a block of two columns at its end.
QGroupBox *group(const Group &description)
{
    auto *box = new QGroupBox(QString::fromUtf8(description.caption));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    QGridLayout *checks = nullptr;
    int checkCount = 0;
    for (const Control &each : description.controls) {
        if (each.kind != Kind::CheckBox || description.controls.size() < 6) {
            layout->addWidget(control(each));
            continue;
        }
        if (!checks) {
            checks = new QGridLayout;
            checks->setSpacing(2);
            layout->addLayout(checks);
        }
        checks->addWidget(control(each), checkCount / 2, checkCount % 2);
        ++checkCount;
    }
    box->setVisible(!description.hidden);
    return box;
}

void addMenus(QMenuBar &bar)
{
    for (const Menu &menu : menus) {
        QMenu *added = bar.addMenu(QString::fromUtf8(menu.caption));
        for (const MenuItem &item : menu.items) {
            if (QByteArrayView(item.caption) == "-")
                added->addSeparator();
            else
                added->addAction(QString::fromUtf8(item.caption),
                                 QKeySequence(QString::fromUtf8(item.shortcut)));
        }
    }
}

QWidget *stemPanel()
{
    auto *panel = new QGroupBox(u"Add/Modify Stem"_s);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    for (const Group &each : stemGroups)
        layout->addWidget(group(each));
    auto *buttons = new QHBoxLayout;
    for (const char *caption : stemButtons)
        buttons->addWidget(new QPushButton(QString::fromUtf8(caption)));
    layout->addLayout(buttons);
    layout->setSpacing(2);
    return panel;
}

} // namespace

int main(int argc, char *argv[])
{
    StartupProbe probe(argc, argv);
    QApplication application(argc, argv);

    QMainWindow window;
    window.setWindowTitle(u"floor"_s);
    addMenus(*window.menuBar());

    QStandardItemModel stems(0, int(stemColumns.size()));
    QStringList headings;
    for (const Column &column : stemColumns)
        headings.append(QString::fromUtf8(column.heading));
    stems.setHorizontalHeaderLabels(headings);
    auto *table = new QTableView;
    table->setModel(&stems);
    table->verticalHeader()->hide();
    int index = 0;
    for (const Column &column : stemColumns)
        table->setColumnHidden(index++, column.hidden);

    auto *central = new QWidget;
    auto *rows = new QVBoxLayout(central);
    // The window keeps its size, as the program's does, whatever the controls ask for.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    rows->setContentsMargins(4, 2, 4, 4);
    central->setMinimumSize(64, 64);
    auto *top = new QHBoxLayout;
    for (const Group &each : topGroups)
        top->addWidget(group(each));
    top->addStretch();
    rows->addLayout(top);
    auto *body = new QHBoxLayout;
    body->addWidget(table, 3);
    body->addWidget(stemPanel(), 2);
    rows->addLayout(body, 1);
    window.setCentralWidget(central);
    window.setMinimumSize(64, 64);
    window.resize(1201, 421);

    QStandardItemModel units(0, 7);
    QTableView second;
    second.setModel(&units);
    second.resize(562, 601);

    QTimer heartbeat;
    heartbeat.setInterval(50);
    StartupProbe::watchFirstPaint(window, [&] {
        heartbeat.start();
        if (probe.secondWindow())
            second.show();
        probe.started();
    });
    window.show();
    return application.exec();
}
