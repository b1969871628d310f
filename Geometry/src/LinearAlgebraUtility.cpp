#include "LinearAlgebraUtility.h"

namespace ZENT::LinearAlgebra {

bool Utility::isSSEPresent()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
#else
    return false;
#endif
}

bool Utility::isSSE2Present()
{
    return false;
}

} // namespace ZENT::LinearAlgebra
