// Selection of the coverage cursors of the disc kernels.
#include "render/kernels/coverage_cursor.h"

#include <algorithm>

namespace lumivortex {

void selectCoverage(CoverageCursor& cursor, std::int32_t q) {
    assert(coverageTablesBuilt);
    // Beyond the last table there is nothing to read: the circle is drawn at
    // the largest radius the tables hold.
    q = std::clamp(q, 1, maxCoverageQuarterRadius);
    cursor.lane = (q - 1) & 3;
    cursor.shift = 8 * cursor.lane;
    cursor.laneMask = 0xFFu << cursor.shift;
    cursor.size = coverageTableOf(q);
    cursor.table = coverageTables[cursor.size];
    assert(cursor.table != nullptr && "requireCoverageTable was not called for this size");
    cursor.stride = 4 * cursor.size;
}

}  // namespace lumivortex
