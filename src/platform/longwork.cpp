#include "platform/longwork.h"

namespace platform
{

namespace
{
// The program's window of long work, and who gave it.
struct ProgramLongWork {
    const void *owner = nullptr;
    LongWorkMaker make;
};
ProgramLongWork &programWork()
{
    static ProgramLongWork work;
    return work;
}
} // namespace

void setProgramLongWork(const void *owner, LongWorkMaker make)
{
    programWork() = {owner, std::move(make)};
}

void clearProgramLongWork(const void *owner)
{
    if (programWork().owner == owner) programWork() = {};
}

const LongWorkMaker &programLongWork()
{
    return programWork().make;
}

} // namespace platform
