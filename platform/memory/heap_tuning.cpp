#include "platform/memory/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tabrix {

void tuneHeapForLargeSheets() {
#if defined(__GLIBC__)
  // Free memory at the top of the heap is kept up to this much before it is given back. Setting
  // it also fixes the threshold above which a block is mapped on its own at the default 128 KiB,
  // so a large block freed is unmapped at once and the peak does not grow.
  constexpr int kKeptOnTop = 256 << 20;
  // Each time the heap grows, it takes this much more than it was asked for.
  constexpr int kGrowthStep = 64 << 20;
  mallopt(M_TRIM_THRESHOLD, kKeptOnTop);
  mallopt(M_TOP_PAD, kGrowthStep);
#endif
}

}  // namespace tabrix
