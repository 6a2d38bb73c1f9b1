// The preview voices' inner loops for any processor: the compiler's baseline vectors, four
// floats wide (SSE2 on x86-64), multiplications and additions apart.
#include "engine/audition_kernels.h"
#include "engine/audition_plain_ops.h"

#include "engine/audition_mix.h"

namespace velto::audition
{
const Kernels& baselineKernels()
{
    static constexpr Kernels kernels = kernelsOf<PlainOps<16>>();
    return kernels;
}
} // namespace velto::audition
