#include "platform/ui/tooltable.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace platform
{

ToolTable::ToolTable(QMainWindow *window, const QList<ToolDef> &tools, const QList<BandDef> &bands)
    : QObject(window), m_bands(bands), m_window(window)
{
    for (const ToolDef &t : tools)
        m_defs.insert(t.id, t);
    // Popup menus first, so that drop-downs and the menu bar can point at them.
    for (const BandDef &b : m_bands)
        if (b.kind == BandDef::Popup) menuFor(b.name);

    for (const BandDef &b : m_bands) {
        QList<QAction *> placed;
        QToolBar *bar = nullptr;
        if (b.kind == BandDef::Toolbar) {
            bar = window->addToolBar(b.name);
            bar->setObjectName(b.name);
            bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
            m_toolbars.insert(b.name, bar);
        }
        for (const ToolId id : b.tools) {
            const ToolDef d = m_defs.value(id, ToolDef{id, {}, {}, {}, {}, {}, {}});
            QAction *a = nullptr;
            switch (b.kind) {
            case BandDef::Toolbar:
                a = new QAction(d.barCaption, bar);
                a->setToolTip(d.tooltip.isEmpty() ? d.barCaption : d.tooltip);
                a->setObjectName(d.barName.isEmpty() ? d.name : d.barName);
                if (!d.dropdown.isEmpty()) a->setMenu(menuFor(d.dropdown));
                bar->addAction(a);
                if (!d.dropdown.isEmpty())
                    if (auto *btn = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                        btn->setPopupMode(QToolButton::MenuButtonPopup);
                break;
            case BandDef::MenuBar:
                a = new QAction(d.caption, window->menuBar());
                if (!d.dropdown.isEmpty()) a->setMenu(menuFor(d.dropdown));
                window->menuBar()->addAction(a);
                a->setObjectName(d.name);
                break;
            case BandDef::Popup: {
                QMenu *menu = menuFor(b.name);
                // Every placement is an action of its own, also where a sub-menu is shared with another
                // place.
                a = new QAction(d.caption, menu);
                if (!d.dropdown.isEmpty()) a->setMenu(menuFor(d.dropdown));
                menu->addAction(a);
                a->setObjectName(d.name);
                break;
            }
            }
            a->setProperty("toolId", int(id));
            connect(a, &QAction::triggered, this, [this, id] { emit toolClick(id); });
            placed.append(a);
        }
        m_actions.append(placed);
    }
}

QMenu *ToolTable::menuFor(const QString &name)
{
    QMenu *m = m_menus.value(name);
    if (!m) {
        m = new QMenu(m_window);
        m->setObjectName(name);
        m_menus.insert(name, m);
    }
    return m;
}

int ToolTable::bandPosition(const QString &name) const
{
    for (int i = 0; i < m_bands.size(); ++i)
        if (m_bands.at(i).name == name) return i;
    return -1;
}

QAction *ToolTable::tool(int band, int position) const
{
    if (band < 0 || band >= m_actions.size()) return nullptr;
    const QList<QAction *> &l = m_actions.at(band);
    if (position < 0 || position >= l.size()) return nullptr;
    return l.at(position);
}

const ToolDef *ToolTable::def(ToolId id) const
{
    auto it = m_defs.constFind(id);
    return it == m_defs.constEnd() ? nullptr : &it.value();
}

QList<QAction *> ToolTable::actions(ToolId id) const
{
    QList<QAction *> out;
    for (const QList<QAction *> &l : m_actions)
        for (QAction *a : l)
            if (idOf(a) == id) out.append(a);
    return out;
}

ToolId ToolTable::idOf(const QAction *a)
{
    return ToolId(a->property("toolId").toInt());
}

QString ToolTable::caption(int band, int position) const
{
    QAction *a = tool(band, position);
    return a ? a->text() : QString();
}

void ToolTable::setCaption(int band, int position, const QString &text)
{
    if (QAction *a = tool(band, position)) a->setText(text);
}

void ToolTable::setVisible(int band, int position, bool visible)
{
    if (QAction *a = tool(band, position)) a->setVisible(visible);
}

void ToolTable::setChecked(int band, int position, bool checked)
{
    if (QAction *a = tool(band, position)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void ToolTable::setFontSize(int points)
{
    QFont f = m_window->menuBar()->font();
    f.setPointSize(points);
    m_window->menuBar()->setFont(f);
    for (QMenu *m : std::as_const(m_menus))
        m->setFont(f);
    for (QToolBar *t : std::as_const(m_toolbars))
        t->setFont(f);
}

} // namespace platform
