/*
 * Serves one process-wide monotonic clock, built on the first call to wall(), whose nanoseconds
 * count from that first call.
 */
#include "shell/paceclock.h"

#include <QElapsedTimer>

namespace shell
{

namespace
{
class WallClock final : public PaceClock
{
  public:
    WallClock() { m_since.start(); }
    qint64 nowNs() const override { return m_since.nsecsElapsed(); }

  private:
    QElapsedTimer m_since;
};
} // namespace

const PaceClock &PaceClock::wall()
{
    static const WallClock clock;
    return clock;
}

} // namespace shell
