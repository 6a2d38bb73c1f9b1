// The preview voices' inner loops for any processor: the compiler's baseline vectors, four
// floats wide (SSE2 on x86-64), multiplications and additions apart.
#include "engine/audition_kernels.h"

namespace velto::audition
{
namespace
{
struct Ops
{
    typedef float V __attribute__((vector_size(16)));
    static constexpr int width = 4;
    static inline __attribute__((always_inline)) V madd(V a, V b, V c) { return a * b + c; }
    static inline __attribute__((always_inline)) V msub(V a, V b, V c) { return a * b - c; }
    static inline __attribute__((always_inline)) V nmadd(V a, V b, V c) { return c - a * b; }
};
} // namespace
} // namespace velto::audition

#include "engine/audition_mix.h"

namespace velto::audition
{
const Kernels& baselineKernels()
{
    static constexpr Kernels kernels = kernelsOf<Ops>();
    return kernels;
}
} // namespace velto::audition
