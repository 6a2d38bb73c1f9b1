// The preview voices' inner loops for processors with AVX2 and fused multiply-add: eight
// floats a vector, each multiplication fused with the addition that follows it.
#include "engine/audition_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace velto::audition
{
namespace
{
struct Ops
{
    typedef float V __attribute__((vector_size(32)));
    static constexpr int width = 8;
    static inline __attribute__((always_inline)) V madd(V a, V b, V c)
    {
        return reinterpret_cast<V>(_mm256_fmadd_ps(a, b, c));
    }
    static inline __attribute__((always_inline)) V msub(V a, V b, V c)
    {
        return reinterpret_cast<V>(_mm256_fmsub_ps(a, b, c));
    }
    static inline __attribute__((always_inline)) V nmadd(V a, V b, V c)
    {
        return reinterpret_cast<V>(_mm256_fnmadd_ps(a, b, c));
    }
};
} // namespace
} // namespace velto::audition

#include "engine/audition_mix.h"

namespace velto::audition
{
const Kernels& fmaKernels()
{
    static constexpr Kernels kernels = kernelsOf<Ops>();
    return kernels;
}
} // namespace velto::audition

#pragma GCC pop_options

#endif
