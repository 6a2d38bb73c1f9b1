// The preview voices' inner loops for processors with AVX: eight floats a vector,
// multiplications and additions apart.
#include "engine/audition_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#pragma GCC push_options
#pragma GCC target("avx")

namespace velto::audition
{
namespace
{
struct Ops
{
    typedef float V __attribute__((vector_size(32)));
    static constexpr int width = 8;
    static inline __attribute__((always_inline)) V madd(V a, V b, V c) { return a * b + c; }
    static inline __attribute__((always_inline)) V msub(V a, V b, V c) { return a * b - c; }
    static inline __attribute__((always_inline)) V nmadd(V a, V b, V c) { return c - a * b; }
};
} // namespace
} // namespace velto::audition

#include "engine/audition_mix.h"

namespace velto::audition
{
const Kernels& avxKernels()
{
    static constexpr Kernels kernels = kernelsOf<Ops>();
    return kernels;
}
} // namespace velto::audition

#pragma GCC pop_options

#endif
