// The preview voices' inner loops for processors with AVX: eight floats a vector,
// multiplications and additions apart.
#include "engine/audition_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#pragma GCC push_options
#pragma GCC target("avx")

#include "engine/audition_plain_ops.h"

#include "engine/audition_mix.h"

namespace velto::audition
{
const Kernels& avxKernels()
{
    static constexpr Kernels kernels = kernelsOf<PlainOps<32>>();
    return kernels;
}
} // namespace velto::audition

#pragma GCC pop_options

#endif
