#include "mdiform1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "clearpk.h"
#include "edition.h"
#include "kcbcomm.h"
#include "mdichild.h"
#include "statuspanels.h"
#include "tooltable.h"

namespace shell
{

namespace
{
const char *const kNoTimetable = "您还没有打开课表，不能进行此项操作！";

class HourGlass
{
  public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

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
} // namespace

MDIForm1::MDIForm1(AppState &st, Services &services, QWidget *parent)
    : QMainWindow(parent), m_st(st), m_services(services)
{
    setWindowTitle(st.title());
    m_area = new QMdiArea(this);
    m_area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_area);

    m_tb = new platform::ToolTable(this, st.edition->tools, st.edition->bands);
    connect(m_tb, &platform::ToolTable::toolClick, this, &MDIForm1::toolClick);
    m_outBand = m_tb->bandPosition(QStringLiteral("mnuOut"));
    m_windowBand = m_tb->bandPosition(QStringLiteral("PopupWindow"));
    // The window entries start hidden; only the arrange commands show.
    for (int pos = 3; pos <= 8; ++pos) {
        m_tb->setVisible(m_windowBand, pos, false);
        m_tb->setChecked(m_windowBand, pos, false);
    }

    m_panels = new platform::StatusPanels(statusBar());
    st.statusPanel = [this](int panel, const QString &text) { m_panels->setText(panel, text); };

    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        // The window that comes to the front because another one closed does not count as activated: the
        // indicator keeps what the closing window wrote until the user activates a window.
        if (!w || m_closing > 0) return;
        if (auto *c = qobject_cast<MdiChild *>(w->widget())) c->activated();
    });

    // Loading steps.
    m_panels->setText(3, QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    setIndicator(QStringLiteral("当前[无]"));
    m_tb->setFontSize(9);
    m_panels->setText(2, st.schoolname);
}

MDIForm1::~MDIForm1()
{
    m_st.statusPanel = nullptr;
    // The children go before the frame's own members.
    delete m_area;
    m_area = nullptr;
}

QString MDIForm1::indicator() const
{
    return m_tb->caption(m_outBand, 0);
}

void MDIForm1::setIndicator(const QString &caption)
{
    m_tb->setCaption(m_outBand, 0, caption);
}

MdiChild *MDIForm1::child(Child kind) const
{
    auto it = m_children.constFind(kind);
    return it == m_children.constEnd() ? nullptr : it.value().data();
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

void MDIForm1::childActivated(MdiChild *c)
{
    for (int pos = 3; pos <= 8; ++pos) {
        QAction *a = m_tb->tool(m_windowBand, pos);
        if (!a) continue;
        const bool own = a->property("toolId").toInt() == c->entryTool();
        if (own) m_tb->setVisible(m_windowBand, pos, true);
        m_tb->setChecked(m_windowBand, pos, own);
    }
    setIndicator(c->indicatorCaption());
}

void MDIForm1::childClosing(MdiChild *c, bool resetIndicator)
{
    ++m_closing;
    QTimer::singleShot(0, this, [this] { --m_closing; });
    for (int pos = 3; pos <= 8; ++pos) {
        QAction *a = m_tb->tool(m_windowBand, pos);
        if (a && a->property("toolId").toInt() == c->entryTool()) {
            m_tb->setVisible(m_windowBand, pos, false);
            m_tb->setChecked(m_windowBand, pos, false);
        }
    }
    if (resetIndicator) setIndicator(QStringLiteral("当前[无]"));
}

void MDIForm1::replaceChildren(Child open)
{
    for (Child k : {Child::ConditionList, Child::Manual, Child::Report1, Child::Report2, Child::Dictionary})
        closeChild(k);
    openChild(open);
}

void MDIForm1::refreshTimetableWindows()
{
    const QString s = indicator();
    for (Child k : {Child::Manual, Child::Report1, Child::Report2})
        closeChild(k);
    if (s.contains(QStringLiteral("单元课表")))
        openChild(Child::Report1);
    else if (s.contains(m_st.edition->masterIndicator))
        openChild(Child::Report2);
    else if (s.contains(QStringLiteral("目的课表")))
        openChild(Child::Manual);
}

void MDIForm1::arrange(int code)
{
    const QList<QMdiSubWindow *> wins = m_area->subWindowList();
    if (code == 0 || wins.isEmpty()) {
        m_area->cascadeSubWindows();
        return;
    }
    // Side by side (1) or one above the other (2), each window sharing the area equally.
    const QRect r = m_area->viewport()->rect();
    const int n = wins.size();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = wins.at(i);
        w->showNormal();
        if (code == 1) {
            const int wd = r.width() / n;
            w->setGeometry(i * wd, 0, wd, r.height());
        } else {
            const int h = r.height() / n;
            w->setGeometry(0, i * h, r.width(), h);
        }
    }
}

bool MDIForm1::needTimetable()
{
    if (m_st.kbid == 0) {
        m_st.warn(QString::fromUtf8(kNoTimetable));
        return false;
    }
    return true;
}

bool MDIForm1::refusedWhileRunning(int id)
{
    // Commands that would change the open timetable or open another wait until the scheduler has stopped.
    static const QList<int> changing = {1, 2, 3, 4, 6, 12, 14, 114, 115};
    if (!m_st.runInProgress() || !changing.contains(id)) return false;
    m_st.warn(QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！"));
    return true;
}

void MDIForm1::closeConnection()
{
    if (m_st.conn && m_st.conn->isOpen()) m_st.conn->close();
}

void MDIForm1::help(bool search)
{
    Q_UNUSED(search); // the guide has no separate search page; both commands open it
    const QString path = m_st.apppath + m_st.edition->helpFile;
    if (!QFile::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        if (m_st.prompter)
            m_st.prompter->say(QStringLiteral("无法打开帮助文件 %1。").arg(path), platform::Prompter::NoIcon);
}

void MDIForm1::print()
{
    const QString s = indicator();
    MdiChild *c = nullptr;
    if (s.contains(QStringLiteral("[无]")))
        return;
    else if (s.contains(QStringLiteral("[目的课表]")))
        c = child(Child::Manual);
    else if (s.contains(QStringLiteral("[单元课表]")))
        c = child(Child::Report1);
    else if (s.contains(QLatin1Char('[') + m_st.edition->masterIndicator + QLatin1Char(']'))) {
        if (MdiChild *r = child(Child::Report2)) r->popupCommand(m_st.edition->masterPrintCommand);
        return;
    } else if (s.contains(QStringLiteral("条件]")))
        c = child(Child::ConditionList);
    else if (s.contains(QStringLiteral("[字典项]")))
        c = child(Child::Dictionary);
    if (c) c->curprint();
}

void MDIForm1::find(bool openViewWhenNone)
{
    if (!needTimetable()) return;
    const QString s = indicator();
    if (s.contains(QStringLiteral("[单元课表]"))) {
        if (MdiChild *c = child(Child::Report1)) c->popupCommand(4);
    } else if (s.contains(QLatin1Char('[') + m_st.edition->masterIndicator + QLatin1Char(']'))) {
        if (MdiChild *c = child(Child::Report2)) c->popupCommand(4);
    } else if (openViewWhenNone) {
        if (MdiChild *c = openChild(Child::Report1)) c->popupCommand(4);
    }
}

void MDIForm1::toolClick(int id)
{
    if (refusedWhileRunning(id)) return;
    if (m_services.editionTool && m_services.editionTool(this, id)) return;
    switch (id) {
    case 1: {
        const int before = m_st.kbid;
        if (m_services.showInfo) m_services.showInfo(this, 0);
        if (m_st.kbid != before) replaceChildren(Child::ConditionList);
        m_st.pkrunning = false;
        break;
    }
    case 2: {
        const int before = m_st.kbid;
        if (m_services.showOpen) m_services.showOpen(this, 1);
        if (m_st.kbid != before) {
            replaceChildren(m_st.curzt >= 2 ? Child::Report1 : Child::ConditionList);
            m_st.pkrunning = false;
        }
        break;
    }
    case 3:
        if (clearpk(m_st)) refreshTimetableWindows();
        break;
    case 4:
        if (!needTimetable()) return;
        if (m_st.curzt != 0) {
            m_st.warn(QStringLiteral("您已经分解了条件，因此不可以再引入条件，只有回到分解条件之前，才可以从"
                                     "其他排课中引入条件！"));
            return;
        }
        if (MdiChild *c = openChild(Child::ConditionList)) c->popupCommand(6);
        break;
    case 6:
        if (m_services.backdata) m_services.backdata(this);
        break;
    case 7:
        if (m_st.kbid < 1) {
            m_st.warn(QStringLiteral("尚没有打开课表，不能查看课表属性！"));
            return;
        }
        if (m_services.showInfo) m_services.showInfo(this, 1);
        setstatus(m_st, QStringLiteral("《") + m_st.kbtitle + QStringLiteral("》"));
        break;
    case 8:
        if (m_st.ask(QStringLiteral("您确定要退出系统吗？"))) {
            m_st.pkrunning = false; // a running scheduler stops instead of writing into a closed file
            closeConnection();
            m_exitConfirmed = true;
            QCoreApplication::exit(0);
        }
        break;
    case 9: {
        if (m_st.kbid == 0 || m_st.curzt == 0) return;
        MdiChild *v = openChild(Child::Report1);
        if (!v || v->listCount(0) < 1) return;
        const int sel = ValInt(v->selectedEntryText(0).mid(119));
        if (sel > 0 && m_services.printrws) m_services.printrws(this, QStringLiteral(":%1:").arg(sel));
        break;
    }
    case 10:
        if (m_services.outgzl) {
            HourGlass h;
            m_services.outgzl(this);
        }
        break;
    case 11:
        if (m_services.outlyl) {
            HourGlass h;
            m_services.outlyl(this);
        }
        break;
    case 12:
        if (!needTimetable()) return;
        if (m_st.curzt != 0) {
            m_st.warn(QStringLiteral("课程条件已分解，不需要再分解！"));
            return;
        }
        if (m_st.ask(
                QStringLiteral("分解条件就是把登记的条件分化到每一个节次，分解条件后，不允许对"
                               "现条件进行修改，但仍可以对分解后的条件进行修改，您确定现在就分解吗？"))) {
            HourGlass h;
            if (m_services.decompose) m_services.decompose(this);
        }
        break;
    case 13:
    case 107:
        if (needTimetable()) openChild(Child::ConditionList);
        break;
    case 14:
        if (!needTimetable()) return;
        if (m_services.autopk && m_services.autopk(this)) refreshTimetableWindows();
        break;
    case 15:
        m_st.pkrunning = false;
        break;
    case 16:
    case 108:
        if (needTimetable()) openChild(Child::Manual);
        break;
    case 18:
        if (!needTimetable()) return;
        if (m_st.curzt == 0) {
            m_st.warn(QStringLiteral("您还没有开始排课！"));
            return;
        }
        if (m_services.showFindks) m_services.showFindks(this);
        break;
    case 19:
        find(true);
        break;
    case 20:
    case 21:
    case 22:
        if (needTimetable())
            if (MdiChild *c = openChild(Child::Report1)) c->selectTab(id - 20);
        break;
    case 109:
        if (needTimetable()) openChild(Child::Report1);
        break;
    case 24:
    case 110:
        if (needTimetable()) openChild(Child::Report2);
        break;
    case 25:
    case 26:
        if (needTimetable())
            if (MdiChild *c = openChild(Child::Report2))
                c->setCornerText(id == 25 ? QStringLiteral("教师\\星期节次")
                                          : QStringLiteral("课室\\星期节次"));
        break;
    case 27:
    case 28:
        help(id == 28);
        break;
    case 30:
    case 112:
        print();
        break;
    case 90:
        find(false);
        break;
    case 100:
    case 105:
        openChild(Child::Dictionary);
        break;
    case 102:
    case 103:
    case 104:
        arrange(id - 102);
        break;
    case 114:
        if (needTimetable() && m_services.showOptions) m_services.showOptions(this);
        break;
    case 115:
        if (needTimetable() && m_services.showPrepk) m_services.showPrepk(this);
        break;
    default:
        break;
    }
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    if (!m_st.ask(QStringLiteral("您确定要退出系统吗？"))) {
        event->ignore();
        return;
    }
    m_st.pkrunning = false;
    closeConnection();
    m_exitConfirmed = true;
    m_area->closeAllSubWindows();
    event->accept();
}

} // namespace shell
