/*
 * Builds a WeekShape by copying js1, js2, js3, the days entries 1 to 7 and ndays from the
 * application state.
 */
#include "engine/weekshape.h"

#include "shell/appstate.h"

namespace engine
{

WeekShape WeekShape::of(const shell::AppState &st)
{
    WeekShape w;
    w.js1 = st.js1;
    w.js2 = st.js2;
    w.js3 = st.js3;
    for (int d = 1; d <= 7; ++d)
        w.days[d] = st.days[d];
    w.ndays = st.ndays;
    return w;
}

} // namespace engine
