#include "autopk.h"

#include "appstate.h"

namespace engine {

bool autopk(shell::AppState &st, int conbid, const AutopkContext &ctx)
{
    Q_UNUSED(st);
    Q_UNUSED(conbid);
    Q_UNUSED(ctx);
    return false;
}

bool autopk(shell::AppState &st, int conbid, shell::Progress *progress,
            const std::function<void()> &showStatistics)
{
    AutopkContext ctx;
    ctx.progress = progress;
    ctx.showStatistics = showStatistics;
    return autopk(st, conbid, ctx);
}

} // namespace engine
