#include "platform/ui/tooltable.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace platform
{

namespace
{
// Qt's standard image for each name of the desktop's icon theme the tools use, shown where the theme has
// none (a desktop without a theme, or a theme without that image). Qt has no printer: the print tool's is
// the program's own.
QStyle::StandardPixmap standardImage(const QString &themeName)
{
    static const QHash<QString, QStyle::StandardPixmap> images = {
        {QStringLiteral("document-new"), QStyle::SP_FileIcon},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("x-office-calendar"), QStyle::SP_FileDialogListView},
        {QStringLiteral("x-office-spreadsheet"), QStyle::SP_DirIcon},
        {QStringLiteral("accessories-dictionary"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("edit-cut"), QStyle::SP_ArrowDown},
        {QStringLiteral("system-run"), QStyle::SP_MediaPlay},
        {QStringLiteral("process-stop"), QStyle::SP_MediaStop},
        {QStringLiteral("input-mouse"), QStyle::SP_DialogResetButton},
        {QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("go-home"), QStyle::SP_DesktopIcon},
        {QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("help-browser"), QStyle::SP_DialogHelpButton},
    };
    return images.value(themeName, QStyle::SP_FileIcon);
}

// The toolbar image of a tool: the theme's, else the program's own or Qt's standard one.
QIcon toolImage(const QString &themeName)
{
    if (themeName == QLatin1String("document-print"))
        return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/tools/printer.svg")));
    return QIcon::fromTheme(themeName, QApplication::style()->standardIcon(standardImage(themeName)));
}
} // namespace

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
            // The toolbar shows images only, each named by its Chinese tooltip: the captions the tool table
            // keeps for the toolbar ("&New", "Print...") are never shown, and its title (in the main
            // window's toolbar menu) is Chinese too.
            bar = window->addToolBar(QStringLiteral("工具栏"));
            bar->setObjectName(b.name);
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            m_toolbars.insert(b.name, bar);
        }
        for (const ToolId id : b.tools) {
            const ToolDef d = m_defs.value(id, ToolDef{id, {}, {}, {}, {}, {}, {}});
            QAction *a = nullptr;
            switch (b.kind) {
            case BandDef::Toolbar: {
                const QString tip = d.tooltip.isEmpty() ? d.barCaption : d.tooltip;
                // Its text is the tooltip too, for where a toolbar shows an action's text (the menu of the
                // tools that do not fit).
                a = new QAction(toolImage(d.image), tip, bar);
                a->setToolTip(tip);
                a->setObjectName(d.barName.isEmpty() ? d.name : d.barName);
                if (!d.dropdown.isEmpty()) a->setMenu(menuFor(d.dropdown));
                bar->addAction(a);
                if (!d.dropdown.isEmpty())
                    if (auto *btn = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                        btn->setPopupMode(QToolButton::MenuButtonPopup);
                break;
            }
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
