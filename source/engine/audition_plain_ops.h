#pragma once

// Float vectors of `bytes` bytes with multiplications and additions apart, for the builds of the
// preview voices' inner loops without fused multiply-add. Included under each build's target
// options, so that every build compiles these for its own vector unit.
namespace velto::audition
{
namespace
{
template <int bytes> struct PlainOps
{
    typedef float V __attribute__((vector_size(bytes)));
    static constexpr int width = bytes / static_cast<int>(sizeof(float));
    static inline __attribute__((always_inline)) V madd(V a, V b, V c) { return a * b + c; }
    static inline __attribute__((always_inline)) V msub(V a, V b, V c) { return a * b - c; }
    static inline __attribute__((always_inline)) V nmadd(V a, V b, V c) { return c - a * b; }
};
} // namespace
} // namespace velto::audition
