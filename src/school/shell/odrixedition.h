// odrixedition: the school edition, the shell's description of the school program (titles, file names,
// schema, tool table).
#pragma once

#include "shell/edition.h"

namespace school
{

const shell::Edition &odrixEdition();

} // namespace school
