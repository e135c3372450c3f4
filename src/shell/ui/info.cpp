/*
 * A dialog for a timetable's properties. The constructor builds two tabs: a general page and a
 * read-only statistics page. The general page holds the title, three period boxes, the weeks box
 * and a grid of 21 day checkboxes. exec() runs load() first, which fills the inputs from m_st by
 * infomode. Period boxes drive their checkbox columns through periodChanged while the user types.
 * okClick collects everything into an InfoInput, has checkInfo judge it, and on acceptance hands
 * it to saveInfo.
 */
#include "shell/ui/info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/edition.h"
#include "shell/kcbcomm.h"
#include "shell/kcbinfo.h"
#include "shell/startup.h"

namespace shell
{

info::info(AppState &st, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("课表属性"));
    m_tab = new QTabWidget(this);

    auto *page0 = new QWidget;
    auto *frame1 = new QGroupBox(page0);
    auto *grid = new QGridLayout(frame1);
    // Slot 0 of m_text1 is never created. Every loop here uses indices 1..4, so nothing should
    // ever read slot 0.
    m_text1[1] = new QLineEdit;
    m_text1[1]->setToolTip(QStringLiteral("例：建筑系1999/2000上学期课程表"));
    grid->addWidget(new QLabel(QStringLiteral("课程表名：")), 0, 0);
    grid->addWidget(m_text1[1], 0, 1, 1, 7);
    const char *parts[3] = {"上午：", "下午：", "晚上："};
    const char *designValues[3] = {"4", "3", "0"};
    // Period p gets its label in grid column 2p and its box in column 2p+1, stored as
    // m_text1[p+2]. For example, 下午 (p=1) has its label in column 2, its box in column 3, and is
    // m_text1[3].
    for (int p = 0; p < 3; ++p) {
        m_text1[p + 2] = new QLineEdit(QString::fromUtf8(designValues[p]));
        grid->addWidget(new QLabel(QString::fromUtf8(parts[p])), 1, 2 * p);
        grid->addWidget(m_text1[p + 2], 1, 2 * p + 1);
    }
    m_combo1 = new QComboBox;
    m_combo1->setEditable(true);
    auto *weeksLabel = new QLabel(QStringLiteral("本学期周数:"));
    grid->addWidget(weeksLabel, 2, 0);
    grid->addWidget(m_combo1, 2, 1);
    // An edition that keeps no weeks of the term has no weeks box.
    const bool withWeeks = st.edition->hasColumn(QStringLiteral("info"), QStringLiteral("weeks"));
    weeksLabel->setVisible(withWeeks);
    m_combo1->setVisible(withWeeks);

    auto *daysBox = new QGroupBox(QStringLiteral("一周内每天排课时段"));
    auto *dgrid = new QGridLayout(daysBox);
    const char *columns[3] = {"上午", "下午", "晚上"};
    const char *weekdays[7] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int p = 0; p < 3; ++p)
        dgrid->addWidget(new QLabel(QString::fromUtf8(columns[p])), 0, p + 1);
    for (int d = 0; d < 7; ++d) {
        dgrid->addWidget(new QLabel(QString::fromUtf8(weekdays[d])), d + 1, 0);
        for (int p = 0; p < 3; ++p) {
            // Checkbox index is 3*d+p; for example, Wednesday (d=2) evening (p=2) is m_sd[8].
            // Evening starts unchecked and disabled to match its default of 0 periods, because the
            // text signals are only connected later.
            QCheckBox *c = new QCheckBox;
            c->setChecked(p < 2);
            c->setEnabled(p < 2);
            m_sd[3 * d + p] = c;
            dgrid->addWidget(c, d + 1, p + 1);
        }
    }
    grid->addWidget(daysBox, 3, 0, 1, 8);
    auto *l0 = new QVBoxLayout(page0);
    l0->addWidget(frame1);
    m_tab->addTab(page0, QStringLiteral("常规    "));

    m_text2 = new QPlainTextEdit;
    m_text2->setReadOnly(true);
    m_tab->addTab(m_text2, QStringLiteral("排课效率"));

    m_ok = new QPushButton(QStringLiteral("确定"));
    m_exit = new QPushButton(QStringLiteral("取消"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &info::okClick);
    connect(m_exit, &QPushButton::clicked, this, &info::reject);
    // Beside the buttons, so that it shows on both pages.
    m_readOnly = new QLabel;
    m_readOnly->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_readOnly);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    auto *all = new QVBoxLayout(this);
    all->addWidget(m_tab);
    all->addLayout(buttons);

    // The title, the period boxes and the weeks combo's editor all select their text on focus
    // through eventFilter.
    for (int i = 1; i <= 4; ++i)
        m_text1[i]->installEventFilter(this);
    m_combo1->lineEdit()->installEventFilter(this);
    for (int p = 0; p < 3; ++p)
        connect(m_text1[p + 2], &QLineEdit::textChanged, this, [this, p] { periodChanged(p); });
}

bool info::eventFilter(QObject *watched, QEvent *event)
{
    // A box that gets the focus has its whole text selected, ready to be typed over.
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched)) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void info::periodChanged(int part)
{
    double value = 0;
    // periodBoxRule returns a refusal text, or an empty one and fills value. On a refusal the
    // checkboxes keep their state and the box takes the focus back.
    const QString refusal = periodBoxRule(m_text1[part + 2]->text(), &value);
    if (!refusal.isEmpty()) {
        if (m_st.prompter) m_st.prompter->say(refusal, platform::Prompter::Critical);
        m_text1[part + 2]->setFocus();
        return;
    }
    for (int d = 0; d < 7; ++d) {
        QCheckBox *c = m_sd[3 * d + part];
        // A part with 0 periods is unchecked and disabled for all seven days. A nonzero value
        // enables them again without checking them; for example, evening going from 0 to 2 leaves
        // its boxes enabled but empty.
        if (value == 0) c->setChecked(false);
        c->setEnabled(value != 0);
    }
}

void info::load()
{
    m_combo1->clear();
    // The combo offers 18 to 25 weeks and starts at 20. Except when creating, the stored weeks
    // then replace that default.
    for (int w = 18; w <= 25; ++w)
        m_combo1->addItem(Str(w));
    m_combo1->setEditText(QStringLiteral("20"));
    if (infomode != InfoMode::Create) {
        m_text1[1]->setText(m_st.kbtitle);
        // The period texts are set before the day pattern, because each setText runs
        // periodChanged. Run afterwards, it would wipe the stored checks of a zero part.
        m_text1[2]->setText(QString::number(m_st.js1));
        m_text1[3]->setText(QString::number(m_st.js2));
        m_text1[4]->setText(QString::number(m_st.js3));
        QString all;
        for (int d = 1; d <= 7; ++d)
            all += m_st.days[d].leftJustified(3, QLatin1Char('0'), true);
        for (int i = 0; i < 21; ++i)
            m_sd[i]->setChecked(all.at(i) == QLatin1Char('1'));
        m_combo1->setEditText(QString::number(m_st.weeks));
        if (infomode == InfoMode::Statistics) m_tab->setCurrentIndex(1);
        // Statistics that cannot be read are told once, and their page is not shown empty.
        const Read<QString> read = statistics ? Read<QString>(*statistics) : setinfo();
        if (read.ok()) {
            m_text2->setPlainText(read.value());
        } else {
            warnFailure(m_st, QStringLiteral("读取课表的统计数据失败，没有统计："), read.result());
            m_tab->setTabVisible(1, false);
        }
        // A scheduled timetable is only shown; so is any timetable while the scheduler or a decomposition
        // works on it.
        if (m_st.curzt >= 2)
            showReadOnly(QStringLiteral("课表已排课，不能修改课表属性。"));
        else if (m_st.runState == AppState::RunState::Decomposing)
            showReadOnly(QStringLiteral("正在分解条件，不能修改课表属性。"));
        else if (m_st.runInProgress())
            showReadOnly(QStringLiteral("正在自动排课，不能修改课表属性。"));
    } else {
        setWindowTitle(QStringLiteral("创建新的课表"));
        m_text2->setPlainText(QStringLiteral("尚未登记任何条件，没有排课！"));
    }
    // The title is what a user types first: the dialog opens with the focus in it (not on the page tabs).
    if (m_tab->currentIndex() == 0) m_text1[1]->setFocus(Qt::OtherFocusReason);
}

void info::showReadOnly(const QString &why)
{
    // Every input stays readable; none can be changed, and OK is gone from use.
    for (int i = 1; i <= 4; ++i)
        m_text1[i]->setReadOnly(true);
    m_combo1->setEnabled(false);
    for (QCheckBox *c : m_sd)
        c->setEnabled(false);
    m_ok->setEnabled(false);
    m_readOnly->setText(why);
    m_readOnly->show();
}

int info::exec()
{
    // load() runs on every exec, so reopening the same dialog shows the state as it is now.
    load();
    return QDialog::exec();
}

Read<QString> info::setinfo()
{
    return shell::setinfo(m_st);
}

void info::okClick()
{
    getschool(m_st);
    for (int p = 0; p < 3; ++p) {
        const QString n = periodBoxNumber(m_text1[p + 2]->text());
        // Only a changed text is written back, since each setText runs periodChanged for that
        // part.
        if (n != m_text1[p + 2]->text()) m_text1[p + 2]->setText(n);
    }
    InfoInput in;
    in.title = m_text1[1]->text();
    for (int p = 0; p < 3; ++p)
        in.periods[p] = m_text1[p + 2]->text();
    in.weeks = m_combo1->currentText();
    for (int i = 0; i < 21; ++i)
        in.pattern[i] = m_sd[i]->isChecked() ? QLatin1Char('1') : QLatin1Char('0');

    const InfoCheck check =
        checkInfo(in, m_st.edition->hasColumn(QStringLiteral("info"), QStringLiteral("weeks")));
    if (!check.ok()) {
        if (m_st.prompter) m_st.prompter->say(check.message, platform::Prompter::Critical);
        QWidget *focus = nullptr;
        switch (check.focus) {
        case InfoField::Title:
            focus = m_text1[1];
            break;
        case InfoField::Morning:
            focus = m_text1[2];
            break;
        case InfoField::Afternoon:
            focus = m_text1[3];
            break;
        case InfoField::Evening:
            focus = m_text1[4];
            break;
        case InfoField::Weeks:
            focus = m_combo1;
            break;
        case InfoField::None:
            break;
        }
        if (focus) {
            // Every field a refusal can name lies on the first tab, which is made current before
            // the focus moves there.
            m_tab->setCurrentIndex(0);
            focus->setFocus();
        }
        return;
    }
    // The dialog only closes when saveInfo succeeds; otherwise the user can correct the inputs and
    // press OK again.
    if (saveInfo(m_st, infomode, in)) accept();
}

} // namespace shell
