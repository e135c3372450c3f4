#include "shell/ui/mdiform1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include "platform/longwork.h"
#include "platform/settings.h"
#include "platform/ui/statuspanels.h"
#include "platform/ui/tooltable.h"
#include "platform/useraction.h"
#include "shell/edition.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/shellcommands.h"

namespace shell
{

namespace
{
// Forwards the close of a child's frame to the child, whose closing steps then run.
class ChildWatcher : public QObject
{
  public:
    ChildWatcher(MdiChild *c) : QObject(c), m_child(c) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close && !e->isAccepted()) return false;
        if (e->type() == QEvent::Close && !m_done) {
            m_done = true;
            m_child->closing();
        }
        return false;
    }

  private:
    MdiChild *m_child;
    bool m_done = false;
};

// The user's presses, wherever they land: each is marked as the user doing something (a click or key press
// begins an action, unless it lands in a message box or dialog an action in progress opened).
class PressMarks : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
            platform::UserAction::mark();
            break;
        default:
            break;
        }
        return false;
    }
};
} // namespace

MDIForm1::MDIForm1(AppState &st, Services &services, QWidget *parent)
    : QMainWindow(parent), m_st(st), m_services(services), m_own(shellCommands())
{
    setWindowTitle(st.title());
    m_area = new QMdiArea(this);
    m_area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_area);

    m_tb = new platform::ToolTable(this, st.edition->tools, st.edition->bands);
    connect(m_tb, &platform::ToolTable::toolClick, this, [this](platform::ToolId id) { toolClick(id); });
    m_outBand = m_tb->bandPosition(QStringLiteral("mnuOut"));
    m_windowBand = m_tb->bandPosition(QStringLiteral("PopupWindow"));
    // The window entries start hidden; only the arrange commands show.
    for (int pos = 3; pos <= 8; ++pos) {
        m_tb->setVisible(m_windowBand, pos, false);
        m_tb->setChecked(m_windowBand, pos, false);
    }

    m_panels = new platform::StatusPanels(statusBar());
    st.hooks.statusPanel = [this](int panel, const QString &text) { m_panels->setText(panel, text); };

    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        auto *c = w ? qobject_cast<MdiChild *>(w->widget()) : nullptr;
        if (!c) return;
        // The window that comes to the front because another one closed does not count as activated: the
        // indicator keeps what the closing window wrote until the user activates a window. It is seen,
        // though, so it shows the placements as they are.
        if (m_closing > 0) {
            c->followPlacements();
            // The window menu's tick follows the window in front.
            markEntry(c);
        } else {
            c->activated();
        }
    });
    // A write of placements: the windows the user sees beside the current one follow at the next turn of
    // the event loop. The current one is left alone, since the write may be its own and its handler still
    // running: it follows when it is activated again or a command of the main window has run.
    st.hooks.placementsWatch = [this] { followSoon(); };
    // The report windows' prints and the saves of the files the clerk keeps are work on the whole term, in
    // the frame's progress window.
    platform::setProgramLongWork(this, termLongWork(progressMaker()));
    // A write that waits for the start's check of the data file says so in the same window.
    st.hooks.progressWindow = progressMaker();

    // Loading steps.
    m_panels->setText(3, QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    setIndicator(QStringLiteral("当前[无]"), std::nullopt);
    m_tb->setFontSize(9);
    m_panels->setText(2, st.schoolname);
    st.hooks.runEnded = [this] { runEnded(); };
    // Where the user's actions begin, for the connection's one wait for a held data file in an action.
    m_presses = new PressMarks(this);
    QCoreApplication::instance()->installEventFilter(m_presses);
}

MDIForm1::~MDIForm1()
{
    QCoreApplication::instance()->removeEventFilter(m_presses);
    m_st.hooks.statusPanel = nullptr;
    m_st.hooks.runEnded = nullptr;
    m_st.hooks.progressWindow = nullptr;
    m_st.hooks.placementsWatch = nullptr;
    platform::clearProgramLongWork(this);
    // The children go before the frame's own members.
    delete m_area;
    m_area = nullptr;
}

QString MDIForm1::indicator() const
{
    return m_tb->caption(m_outBand, 0);
}

void MDIForm1::setIndicator(const QString &caption, std::optional<Child> kind)
{
    m_tb->setCaption(m_outBand, 0, caption);
    m_current = kind;
}

MdiChild *MDIForm1::child(Child kind) const
{
    auto it = m_children.constFind(kind);
    return it == m_children.constEnd() ? nullptr : it.value().data();
}

TermWork::MakeWindow MDIForm1::progressMaker()
{
    return [this]() -> std::unique_ptr<Progress> {
        return m_services.progressWindow ? m_services.progressWindow(this) : nullptr;
    };
}

MdiChild *MDIForm1::openChild(Child kind)
{
    if (MdiChild *c = child(kind)) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(c->parentWidget())) {
            m_area->setActiveSubWindow(sub);
            sub->showMaximized();
        }
        c->activated();
        return c;
    }
    auto f = m_services.children.find(kind);
    if (f == m_services.children.end() || !f->second) return nullptr;
    MdiChild *c = f->second(this);
    if (!c) return nullptr;
    m_children.insert(kind, c);
    QMdiSubWindow *sub = m_area->addSubWindow(c);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(c->windowTitle());
    c->installEventFilter(new ChildWatcher(c));
    sub->showMaximized();
    m_area->setActiveSubWindow(sub);
    c->activated();
    return c;
}

void MDIForm1::closeChild(Child kind)
{
    MdiChild *c = child(kind);
    if (!c) return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(c->parentWidget())) {
        sub->close();
    } else {
        c->close();
    }
    m_children.remove(kind);
}

void MDIForm1::markEntry(MdiChild *c)
{
    for (int pos = 3; pos <= 8; ++pos) {
        QAction *a = m_tb->tool(m_windowBand, pos);
        if (!a) continue;
        const bool own = platform::ToolTable::idOf(a) == c->entryTool();
        if (own) m_tb->setVisible(m_windowBand, pos, true);
        m_tb->setChecked(m_windowBand, pos, own);
    }
}

void MDIForm1::childActivated(MdiChild *c)
{
    markEntry(c);
    setIndicator(c->indicatorCaption(), c->kind());
}

void MDIForm1::childClosing(MdiChild *c)
{
    ++m_closing;
    QTimer::singleShot(0, this, [this] { --m_closing; });
    for (int pos = 3; pos <= 8; ++pos) {
        QAction *a = m_tb->tool(m_windowBand, pos);
        if (a && platform::ToolTable::idOf(a) == c->entryTool()) {
            m_tb->setVisible(m_windowBand, pos, false);
            m_tb->setChecked(m_windowBand, pos, false);
        }
    }
    if (c->resetsIndicatorOnClose()) setIndicator(QStringLiteral("当前[无]"), std::nullopt);
}

void MDIForm1::followPlacements(bool current)
{
    if (m_exitPending || m_exitConfirmed) return;
    QMdiSubWindow *front = m_area->currentSubWindow();
    // A maximized window covers the others.
    const bool covered = front && front->isMaximized();
    const QList<QMdiSubWindow *> wins = m_area->subWindowList();
    for (QMdiSubWindow *sub : wins) {
        auto *c = qobject_cast<MdiChild *>(sub->widget());
        if (!c || !sub->isVisible() || sub->isMinimized()) continue;
        if (sub == front ? !current : covered) continue;
        c->followPlacements();
    }
}

void MDIForm1::followSoon()
{
    if (m_followPending) return;
    m_followPending = true;
    // A run that wrote may still go on: the windows follow once its scope has ended (runEnded).
    if (m_st.runInProgress()) return;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        followPlacements(false);
    });
}

void MDIForm1::replaceChildren(Child open)
{
    for (Child k : {Child::ConditionList, Child::Manual, Child::Report1, Child::Report2, Child::Dictionary})
        closeChild(k);
    openChild(open);
}

void MDIForm1::refreshTimetableWindows()
{
    const std::optional<Child> named = m_current; // closing resets it
    for (Child k : {Child::Manual, Child::Report1, Child::Report2})
        closeChild(k);
    if (named == Child::Manual || named == Child::Report1 || named == Child::Report2) openChild(*named);
}

void MDIForm1::arrange(Arrangement how)
{
    const QRect r = m_area->viewport()->rect();
    if (how == Arrangement::Cascade) {
        // Each window gets three quarters of the area, one title bar further down and to the right than the
        // one below it, the window in front last and on top; a window that would leave the area starts the
        // steps again at the corner.
        const QList<QMdiSubWindow *> stack = m_area->subWindowList(QMdiArea::StackingOrder);
        const QSize size(r.width() * 3 / 4, r.height() * 3 / 4);
        int step = 0;
        for (QMdiSubWindow *w : stack) {
            const int bar = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
            QPoint at(step * bar, step * bar);
            if (at.x() + size.width() > r.width() || at.y() + size.height() > r.height()) {
                step = 0;
                at = QPoint(0, 0);
            }
            w->showNormal();
            w->setGeometry(QRect(at, size));
            w->raise();
            ++step;
        }
        return;
    }
    const QList<QMdiSubWindow *> wins = m_area->subWindowList();
    if (wins.isEmpty()) return;
    // Tiled horizontally, the windows lie one above the other, each as wide as the area (the bands run
    // horizontally); tiled vertically they stand side by side. Each gets an equal share.
    const int n = wins.size();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = wins.at(i);
        w->showNormal();
        if (how == Arrangement::TileHorizontally) {
            const int h = r.height() / n;
            w->setGeometry(0, i * h, r.width(), h);
        } else {
            const int wd = r.width() / n;
            w->setGeometry(i * wd, 0, wd, r.height());
        }
    }
}

void MDIForm1::toolClick(platform::ToolId id)
{
    // A command is one action of the user, with the windows it opens and the message boxes it shows.
    const platform::UserAction::Handling action;
    // After the exit question was answered Yes nothing new starts.
    if (exiting()) return;
    const Command *found = m_services.commands.find(id);
    if (!found) found = m_own.find(id);
    if (found && found->run) {
        const Command c = *found; // the command may change what the table holds while it runs
        const bool waits = c.refusedWhileRunning ||
                           (c.refusedWhileDecomposing && m_st.runState == AppState::RunState::Decomposing);
        const bool refused = waits && shell::refusedWhileRunning(m_st);
        if (!refused && c.needsTimetable && m_st.kbid == 0)
            m_st.warn(QStringLiteral("您还没有打开课表，不能进行此项操作！"));
        else if (!refused)
            c.run(this);
    }
    // A command may have changed placements while a window stayed in front (a modal dialog of the main
    // window); an arrangement brings windows into sight.
    followPlacements(true);
}

bool MDIForm1::confirmExit(ExitBy by)
{
    if (m_exitPending || !m_st.ask(QStringLiteral("您确定要退出系统吗？"))) return false;
    if (!m_st.runInProgress()) return true;
    // The click came through the run's turn of the event loop: the run is below us on the stack and
    // still writes through the connection. Stop it, and end the program once it has returned.
    m_st.pkrunning = false;
    m_exitPending = true;
    m_exitBy = by;
    return false;
}

void MDIForm1::runEnded()
{
    // The run has written its last placement and its state, and its statements are gone: the file can
    // close. Whatever called the run sees exiting() and shows or starts nothing more.
    if (m_followPending && !m_exitPending) {
        // The windows beside the current one follow what the run wrote.
        m_followPending = false;
        followSoon();
    }
    if (!m_exitPending) return;
    m_exitPending = false;
    endProgram(m_exitBy);
    if (m_exitBy == ExitBy::CloseBox) close();
}

void MDIForm1::endProgram(ExitBy by)
{
    // The child windows close before the connection, so that nothing they do on closing meets a closed
    // file. The exit tool ends at once, without their closing steps.
    if (by == ExitBy::CloseBox) m_area->closeAllSubWindows();
    // The data file is let go before anything else waits for the disk (the settings store's save below, the
    // program's end): a start the clerk makes meanwhile finds it free, its lock file gone. The check aside
    // reads the file on a connection of its own: it goes first.
    m_st.fileCheck.reset();
    if (m_st.conn) m_st.conn->unlock();
    // What was set and not yet saved (the export folder, the start's choice, the paper) is saved now; a
    // store that cannot be written is told once, before the program ends, and one that could not be read
    // was told at the start; a save the clerk stopped needs no words.
    if (m_st.settings && !m_st.settings->sync() && m_st.settings->unreadable().isEmpty() &&
        !m_st.settings->stopped())
        m_st.warn(QStringLiteral("保存选项失败：") + m_st.settings->errorText());
    m_exitConfirmed = true;
    if (by == ExitBy::Tool) {
        // The window goes at once; what the program still tears down after the event loop is not the
        // user's wait.
        hide();
        QCoreApplication::exit(0);
    }
}

void MDIForm1::exitCommand()
{
    if (confirmExit(ExitBy::Tool)) endProgram(ExitBy::Tool);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (!m_exitConfirmed) {
        if (!confirmExit(ExitBy::CloseBox)) {
            event->ignore();
            return;
        }
        endProgram(ExitBy::CloseBox);
    }
    event->accept();
}

} // namespace shell
