// ToolDef and BandDef: one row of a main window's tool table and one band (toolbar, menu bar or popup).
#pragma once

#include <QList>
#include <QString>

namespace platform
{

struct ToolDef {
    int id;
    QString name;       // name in menus and popups ("tb.new")
    QString barName;    // name on the toolbar when it differs ("tb.jxjh1"), else empty
    QString caption;    // caption in menus and on the menu bar
    QString barCaption; // caption on the toolbar
    QString tooltip;    // tooltip on the toolbar
    QString dropdown;   // name of the band this tool opens (sub-menu or toolbar drop-down), else empty
};

struct BandDef {
    enum Kind { Toolbar, MenuBar, Popup };
    QString name;
    Kind kind;
    QList<int> tools;
};

} // namespace platform
