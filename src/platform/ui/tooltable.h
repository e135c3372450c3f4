// ToolTable: the menus and toolbar of a main window, built from one table of tools (numeric ID, name,
// caption, tooltip) arranged in bands (toolbars, the menu bar, popup lists and drop-downs). Every click
// arrives in one signal with the tool's ID. A toolbar shows each tool as its image alone, named by its
// tooltip.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "platform/tooldefs.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace platform
{

class ToolTable : public QObject
{
    Q_OBJECT
  public:
    ToolTable(QMainWindow *window, const QList<ToolDef> &tools, const QList<BandDef> &bands);

    int bandCount() const { return m_bands.size(); }
    const BandDef &band(int position) const { return m_bands.at(position); }
    int bandPosition(const QString &name) const;
    // The tool at a position within a band; nullptr when out of range.
    QAction *tool(int band, int position) const;
    const ToolDef *def(ToolId id) const;
    // Every placement of the tool with this ID.
    QList<QAction *> actions(ToolId id) const;
    // The ID of the tool an action places.
    static ToolId idOf(const QAction *a);

    QString caption(int band, int position) const;
    void setCaption(int band, int position, const QString &text);
    void setVisible(int band, int position, bool visible);
    void setChecked(int band, int position, bool checked);

    QMenu *popup(const QString &bandName) const { return m_menus.value(bandName); }
    QToolBar *toolbar(const QString &bandName) const { return m_toolbars.value(bandName); }
    void setFontSize(int points);

  signals:
    void toolClick(platform::ToolId id);

  private:
    QMenu *menuFor(const QString &name);
    QList<BandDef> m_bands;
    QHash<ToolId, ToolDef> m_defs;
    QList<QList<QAction *>> m_actions; // per band, per position
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QToolBar *> m_toolbars;
    QMainWindow *m_window;
};

} // namespace platform
