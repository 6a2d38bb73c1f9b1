// The preview voices' inner loops, written once over a build's vector operations and compiled
// by each build's file (audition_mix_*.cpp) under its own instruction set. That file defines
// `Ops` in an unnamed namespace and includes this one after its target pragma: everything here
// is a template over Ops or lives in the unnamed namespace, so no build shares code with
// another. Include nothing else after the pragma.
//
// Ops provides: V, a vector of `width` floats (a GCC vector type); madd(a, b, c) = a b + c,
// msub(a, b, c) = a b - c and nmadd(a, b, c) = c - a b, fused where the build has fused
// multiply-add.

namespace velto::audition
{
namespace
{

template <typename V> struct Memory
{
    // The same vector read from or written to any float in memory.
    typedef V Unaligned __attribute__((aligned(alignof(float)), may_alias));

    static inline __attribute__((always_inline)) V load(const float* p)
    {
        return *reinterpret_cast<const Unaligned*>(p);
    }
    static inline __attribute__((always_inline)) void store(float* p, V v)
    {
        *reinterpret_cast<Unaligned*>(p) = v;
    }
    static inline __attribute__((always_inline)) V splat(float x)
    {
        static_assert(sizeof(V) == 16 || sizeof(V) == 32);
        if constexpr (sizeof(V) == 16)
            return V{x, x, x, x};
        else
            return V{x, x, x, x, x, x, x, x};
    }
};

// Lanes 0..r-1 of laneMask + lanes - r are 1, the others 0.
alignas(64) constexpr float laneMask[2 * lanes] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};

// One voice into the mix, a block of eight samples at a time. The first voice of a run writes
// the mix instead of adding to it, and zeros after its last audible block.
//
// Per sample: s = sin x from the block's phasor and the lane's turn; for the plucks the shape
// u^2 + offset from u = root cos x + shift, turned alike; the level. A released voice's level is
// a block factor times a lane factor, so both go into the turns of s beforehand.
template <typename O, bool pure, bool held, bool first>
inline __attribute__((always_inline)) void addVoice(const MixVoice& v, const Waveform& w, int count,
                                                    float* mix)
{
    using V = typename O::V;
    using Mem = Memory<V>;
    constexpr int width = O::width;
    constexpr int parts = lanes / width;
    const int audible = v.audible;
    const int blocks = (audible + lanes - 1) / lanes;

    // Per block, for all blocks at once: the phasor one sample before the block; for a held
    // voice the level's block factor, for a released one the phasor times it.
    alignas(64) float blockSin[runBlocks];
    alignas(64) float blockCos[runBlocks];
    alignas(64) float levelSin[runBlocks];
    alignas(64) float levelCos[runBlocks];
    {
        const V s0 = Mem::splat(v.sin0);
        const V c0 = Mem::splat(v.cos0);
        const V scale = Mem::splat(v.scale);
        for (int j = 0; j < blocks; j += width)
        {
            const V tc = Mem::load(v.blockCos + j);
            const V ts = Mem::load(v.blockSin + j);
            const V bs = O::madd(s0, tc, c0 * ts);
            const V bc = O::msub(c0, tc, s0 * ts);
            const V level = scale * Mem::load(v.blockDecay + j);
            Mem::store(blockSin + j, bs);
            Mem::store(blockCos + j, bc);
            if (held)
            {
                Mem::store(levelSin + j, level);
            }
            else
            {
                Mem::store(levelSin + j, bs * level);
                Mem::store(levelCos + j, bc * level);
            }
        }
    }

    // Per lane: the turns of s, and of u; for a released voice the turns of s carry the lane
    // factor of the level (s is then the level times sin x).
    V sinCos[static_cast<std::size_t>(parts)];
    V sinSin[static_cast<std::size_t>(parts)];
    V shapeCos[static_cast<std::size_t>(parts)];
    V shapeSin[static_cast<std::size_t>(parts)];
    V decay[static_cast<std::size_t>(parts)];
    const V root = Mem::splat(w.root);
    for (int q = 0; q < parts; ++q)
    {
        const V c = Mem::load(v.laneCos + q * width);
        const V s = Mem::load(v.laneSin + q * width);
        decay[q] = Mem::load(v.laneDecay + q * width);
        sinCos[q] = held ? c : c * decay[q];
        sinSin[q] = held ? s : s * decay[q];
        shapeCos[q] = root * c;
        shapeSin[q] = root * s;
    }
    const V shift = Mem::splat(w.shift);
    const V offset = Mem::splat(w.offset);
    const V base = Mem::splat(v.base);

    const auto block = [&](int j, const float* mask) __attribute__((always_inline))
    {
        const V bs = Mem::splat(blockSin[j]);
        const V bc = Mem::splat(blockCos[j]);
        for (int q = 0; q < parts; ++q)
        {
            const int at = j * lanes + q * width;
            V s;
            if (held)
            {
                s = O::madd(bs, sinCos[q], bc * sinSin[q]);
                s *= O::nmadd(Mem::splat(levelSin[j]), decay[q], base); // base - scale x decay^(i + 1)
            }
            else
            {
                s = O::madd(Mem::splat(levelSin[j]), sinCos[q], Mem::splat(levelCos[j]) * sinSin[q]);
            }
            if (mask != nullptr)
                s *= Mem::load(mask + q * width);
            if (pure)
            {
                Mem::store(mix + at, first ? s : s + Mem::load(mix + at));
            }
            else
            {
                const V u = O::madd(bc, shapeCos[q], O::nmadd(bs, shapeSin[q], shift));
                const V shape = O::madd(u, u, offset);
                Mem::store(mix + at, first ? s * shape : O::madd(s, shape, Mem::load(mix + at)));
            }
        }
    };
#pragma GCC unroll 2
    for (int j = 0; j + 1 < blocks; ++j)
        block(j, nullptr);
    // Lanes past the voice's last audible sample bring nothing.
    block(blocks - 1, laneMask + (blocks * lanes - audible));

    if (first)
        for (int at = blocks * lanes; at < count; at += width)
            Mem::store(mix + at, V{});
}

template <typename O, bool pure>
inline __attribute__((always_inline)) void addVoices(const MixVoice* voices, int voiceCount, int count,
                                                     const Waveform& w, float* mix)
{
    if (voices[0].held)
        addVoice<O, pure, true, true>(voices[0], w, count, mix);
    else
        addVoice<O, pure, false, true>(voices[0], w, count, mix);
    for (int i = 1; i < voiceCount; ++i)
    {
        if (voices[i].held)
            addVoice<O, pure, true, false>(voices[i], w, count, mix);
        else
            addVoice<O, pure, false, false>(voices[i], w, count, mix);
    }
}

template <typename O>
void mixVoices(const MixVoice* voices, int voiceCount, int count, const Waveform& w, float* mix)
{
    using V = typename O::V;
    if (voiceCount == 0)
    {
        for (int at = 0; at < count; at += O::width)
            Memory<V>::store(mix + at, V{});
        return;
    }
    if (w.pure)
        addVoices<O, true>(voices, voiceCount, count, w, mix);
    else
        addVoices<O, false>(voices, voiceCount, count, w, mix);
}

// tanh near zero, where the mix nearly always is: a rational form within 1.2e-8 of tanh for
// |x| <= 2, and within 2e-7 in single precision; larger values take the library's tanh.
constexpr float gentleLimit = 2.0f;
// Below this gain the denominator's coefficients divided by it would overflow.
constexpr float smallestGain = 1e-30f;

// out[i] = tanh(mix[i]) x gain as x N(x^2) / (D(x^2) / gain), the gain in the denominator's
// coefficients; copy, when given, receives the same samples.
template <typename O> void softClip(const float* mix, float* out, float* copy, int count, float gain)
{
    using V = typename O::V;
    using Mem = Memory<V>;
    constexpr int width = O::width;
    const float g = gain < smallestGain ? smallestGain : gain;
    const V n1 = Mem::splat(17325.0f);
    const V n0 = Mem::splat(135135.0f);
    const V d3 = Mem::splat(28.0f / g);
    const V d2 = Mem::splat(3150.0f / g);
    const V d1 = Mem::splat(62370.0f / g);
    const V d0 = Mem::splat(135135.0f / g);
    // Loud samples are rare: the same pass notes the loudest.
    V peak = V{};
    const auto clip = [&](V x) __attribute__((always_inline))
    {
        const V x2 = x * x;
        peak = peak > x2 ? peak : x2;
        const V num = O::madd(O::madd(x2 + Mem::splat(378.0f), x2, n1), x2, n0);
        const V den = O::madd(O::madd(O::madd(x2, d3, d2), x2, d1), x2, d0);
        return x * num / den;
    };
    int i = 0;
#pragma GCC unroll 2
    for (; i + width <= count; i += width)
    {
        const V y = clip(Mem::load(mix + i));
        Mem::store(out + i, y);
        if (copy != nullptr)
            Mem::store(copy + i, y);
    }
    if (i < count)
    {
        // The mix holds whole blocks: the last one is read whole and written in part.
        alignas(64) float last[static_cast<std::size_t>(width)];
        Mem::store(last, clip(Mem::load(mix + i)));
        for (int k = 0; i + k < count; ++k)
        {
            out[i + k] = last[k];
            if (copy != nullptr)
                copy[i + k] = last[k];
        }
    }
    float loudest = 0.0f;
    for (int k = 0; k < width; ++k)
        loudest = loudest > peak[k] ? loudest : peak[k];
    if (!(loudest > gentleLimit * gentleLimit) && gain >= smallestGain)
        return;
    for (int k = 0; k < count; ++k)
        if (mix[k] * mix[k] > gentleLimit * gentleLimit || gain < smallestGain)
        {
            out[k] =
                static_cast<float>(__builtin_tanh(static_cast<double>(mix[k])) * static_cast<double>(gain));
            if (copy != nullptr)
                copy[k] = out[k];
        }
}

template <typename O> constexpr Kernels kernelsOf()
{
    return Kernels{&mixVoices<O>, &softClip<O>};
}

} // namespace
} // namespace velto::audition
