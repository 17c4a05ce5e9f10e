/*
 * Asks the processor about AVX2 on the first call and reuses the answer.
 */
#include "Float8.h"

namespace halcyra
{

bool hasWideVectors()
{
#if HALCYRA_HAS_WIDE
    static const bool available = __builtin_cpu_supports("avx2") != 0;
    return available;
#else
    return false;
#endif
}

} // namespace halcyra
