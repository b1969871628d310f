#include "DCState.h"
namespace dc {
std::int32_t updateSnapshot(ThreadState&)
{
    return 1;
}
std::int32_t rebuildSnapshotBanks(ThreadState&)
{
    return 1;
}
void releaseSnapshotBanks(ThreadState&) { }
void releaseSnapshotStorage(ThreadState*, std::int32_t) { }
} // namespace dc
