#include "manual/ui/frmpupout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "manual/ui/lessonlist.h"
#include "shell/appstate.h"
#include "shell/lessonkey.h"

namespace manual
{

frmpupout::frmpupout(shell::AppState &st, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("调出课次"));
    resize(560, 240);
    auto *h = new QHBoxLayout(this);
    // The list's own pictures in both programs: a lesson not yet scheduled shows the information picture,
    // whatever picture the manual scheduling window's list gives it.
    lv = new LessonList(pickHeaders(), QStyle::SP_MessageBoxInformation, this);
    h->addWidget(lv, 1);
    auto *v = new QVBoxLayout;
    cmd[0] = new QPushButton(QStringLiteral("确定"), this);
    cmd[1] = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton *b : cmd) {
        b->setAutoDefault(false);
        b->setDefault(false);
        v->addWidget(b);
    }
    v->addStretch(1);
    h->addLayout(v);
    connect(cmd[0], &QPushButton::clicked, this, [this] { cmd_Click(0); });
    connect(cmd[1], &QPushButton::clicked, this, [this] { cmd_Click(1); });
    connect(lv, &QAbstractItemView::doubleClicked, this, [this] { cmd_Click(0); });
}

void frmpupout::Form_Load()
{
    pupid = 0;
    if (const QScreen *s = screen()) move(s->availableGeometry().right() - width(), 2000 / 15);
    lv->setHeaders(columns.headers);
    // The dialog is loaded before it is shown: the list's width is the one its layout will give it.
    layout()->activate();
    const int w = lv->width();
    const int n = int(qMin(columns.divisors.size(), qsizetype(lv->columnCount())));
    double shares = 0;
    for (int i = 0; i < n; ++i)
        shares += 1.0 / columns.divisors.at(i);
    // Fitted columns share what the list shows inside its frame, less a scroll bar it may need.
    const int inside =
        w - 2 * lv->frameWidth() - lv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lv);
    for (int i = 0; i < n; ++i)
        lv->setColumnWidth(i, columns.fitted ? int(inside / (columns.divisors.at(i) * shares))
                                             : w / columns.divisors.at(i));
    LessonRows rows;
    for (const LessonItem &it : std::as_const(pupitems))
        rows.append(it);
    lv->fill(std::move(rows));
}

void frmpupout::cmd_Click(int index)
{
    if (index == 0) {
        const int row = lv->currentRow();
        // Without a selected row nothing is taken out.
        if (lv->count() > 0 && lv->isRowSelected(row)) pupid = shell::lessonKeyId(lv->key(row));
    } else {
        pupid = 0;
    }
    accept();
}

} // namespace manual

namespace manual
{

void frmpupout::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

} // namespace manual
