// windowsdrawn: a library bench_windows puts into a program it starts as a process of its own (LD_PRELOAD),
// so that the program itself stays as the clerk gets it. Once each window of the program is first drawn
// whole, it writes a line to the standard error:
//     bench-window-drawn CLASS MONOTONIC_NS CPU_NS RESIDENT_KB
// the window's class, the moment (CLOCK_MONOTONIC, the clock of the bench's own start of the program), the
// program's CPU time so far (every thread) and its resident memory.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <time.h>

namespace
{

long long clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

long long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

class Drawn : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType() || !static_cast<QWidget *>(o)->isWindow() ||
            m_seen.contains(o))
            return false;
        m_seen.insert(o);
        // Drawn whole once the turn that paints it (every widget of it) is over.
        QTimer::singleShot(0, this, [name = QByteArray(o->metaObject()->className())] {
            std::fprintf(stderr, "bench-window-drawn %s %lld %lld %lld\n", name.constData(),
                         clockNs(CLOCK_MONOTONIC), clockNs(CLOCK_PROCESS_CPUTIME_ID), residentKb());
            std::fflush(stderr);
        });
        return false;
    }

  private:
    QSet<QObject *> m_seen;
};

void watch()
{
    qApp->installEventFilter(new Drawn(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
