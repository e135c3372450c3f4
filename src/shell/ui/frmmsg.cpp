#include "shell/ui/frmmsg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace shell
{

namespace
{
// Twips of the window's layout on a 96 DPI screen.
constexpr int px(int twips)
{
    return twips / 15;
}
} // namespace

frmmsg::frmmsg(QWidget *parent, int widthTwips)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // The outer size never changes.
    setFixedSize(px(widthTwips), px(1395));
    const int left = px(120);
    const int barWidth = px(widthTwips - 300);

    // Empty until the operation says what it does: a run shows the window before its first lesson's text.
    m_label1 = new QLabel(this);
    m_label1->move(left, px(120));
    m_label1->adjustSize();
    m_label2 = new QLabel(this);

    m_proBar2 = new QProgressBar(this);
    m_proBar2->setGeometry(left, px(480), barWidth, px(255));
    m_proBar2->setRange(0, 100);
    m_proBar2->setTextVisible(false);
    m_proBar2->hide();
    m_proBar = new QProgressBar(this);
    m_proBar->setGeometry(left, px(840), barWidth, px(255));
    m_proBar->setRange(0, 100);
    m_proBar->setValue(0);
    m_proBar->setTextVisible(false);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmmsg::tick);
    m_label2->setText(clockText());
    m_label2->adjustSize();
    m_label2->move(left + barWidth - m_label2->width(), px(120));
    m_timer->start();
}

frmmsg::~frmmsg()
{
    releaseDialogs();
}

QString frmmsg::clockText() const
{
    return QStringLiteral("%1小时%2分%3秒").arg(m_h).arg(m_m).arg(m_s);
}

void frmmsg::tick()
{
    if (++m_s == 60) {
        ++m_m;
        m_s = 0;
    }
    if (m_m == 60) {
        ++m_h;
        m_m = 0;
    }
    // The clock keeps its right edge level with the bars.
    const int right = m_label2->geometry().right();
    m_label2->setText(clockText());
    m_label2->adjustSize();
    m_label2->move(right - m_label2->width() + 1, m_label2->y());
}

void frmmsg::show()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_closing = false;
    QFrame::show();
    raise();
    if (!m_watching) {
        m_watching = true;
        qApp->installEventFilter(this);
    }
    // Esc stops a work that may be stopped: the window takes the keys.
    if (m_stop) activateWindow();
}

void frmmsg::setLabel(const QString &text)
{
    setLabelKeeping(text, QString());
}

void frmmsg::setLabelKeeping(const QString &cut, const QString &kept)
{
    // The line ends short of the clock, as wide as it grows in a long run: what does not fit is the end of
    // cut, which then ends in "…".
    const int clockLeft = m_label2->geometry().right() + 1 -
                          m_label2->fontMetrics().horizontalAdvance(QStringLiteral("99小时59分59秒"));
    const int room = clockLeft - px(120) - m_label1->x();
    const QFontMetrics fm(m_label1->font());
    const int left = room - fm.horizontalAdvance(kept);
    const QString shown = fm.horizontalAdvance(cut) <= left ? cut : fm.elidedText(cut, Qt::ElideRight, left);
    m_label1->setText(shown + kept);
    m_label1->adjustSize();
    m_label1->repaint();
}

void frmmsg::setBar(int value)
{
    m_proBar->setValue(qBound(0, value, 100));
}

void frmmsg::setBar2(int value)
{
    m_proBar2->setValue(qBound(0, value, 100));
}

void frmmsg::setBar2Visible(bool visible)
{
    m_proBar2->setVisible(visible);
}

void frmmsg::close()
{
    m_timer->stop();
    releaseDialogs();
    m_closing = true;
    QFrame::close();
}

void frmmsg::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QFrame::closeEvent(event);
        return;
    }
    // Hidden under a work that goes on, the window would leave the clerk's input to the windows below in
    // its turns, with the work half-made: the close is the clerk's 停止, or nothing.
    event->ignore();
    if (m_stop && m_stop->isEnabled()) m_stop->click();
}

bool frmmsg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || watched == this || !isVisible()) return false;
    // A box or dialog stands on the window it was opened from: below this window, which stays above
    // every other. Made this window's own (before it appears), the window manager keeps it in front.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !w->isWindow() ||
        (w->windowType() != Qt::Dialog && w->windowType() != Qt::Sheet && !w->isModal()))
        return false;
    QWindow *window = w->windowHandle();
    QWindow *own = windowHandle();
    if (!window || !own || window->transientParent() == own) return false;
    m_dialogs.emplaceBack(window, window->transientParent());
    window->setTransientParent(own);
    return false;
}

void frmmsg::releaseDialogs()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    // A dialog shown again later stands on the window it was opened from, as before.
    for (const auto &[window, before] : std::as_const(m_dialogs))
        if (window && window->transientParent() == windowHandle()) window->setTransientParent(before);
    m_dialogs.clear();
}

void frmmsg::letEventLoopRun()
{
    // Every yield is a turn: the operation paces its yields itself.
    QCoreApplication::processEvents();
}

void frmmsg::letEventLoopRunWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmmsg::offerStop()
{
    if (m_stop) return;
    // While the work gives its turns, the clerk's clicks and keys reach this window only: a command
    // started in a turn would find the work half-made.
    setWindowModality(Qt::ApplicationModal);
    m_stop = new QPushButton(QStringLiteral("停止"), this);
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->resize(px(1125), px(375));
    m_stop->move(m_proBar->geometry().right() + 1 - m_stop->width(), px(420));
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stopAsked = true;
        m_stop->setEnabled(false);
    });
}

void frmmsg::refuseStop()
{
    // Greyed, 停止 takes no click, and Esc clicks it in vain.
    if (m_stop) m_stop->setEnabled(false);
}

void frmmsg::keyPressEvent(QKeyEvent *event)
{
    if (m_stop && event->key() == Qt::Key_Escape) {
        m_stop->click();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace shell
