#include "engine/audition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velto
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double silence = 0.00001;
constexpr double attackRate = 0.003;
constexpr double releaseRate = 0.0015;

// A phasor is set afresh from the phase after this many samples of rotation; its rounding drift
// by then is about 1e-13, far below anything audible or measurable against the plain formula.
constexpr int resyncSamples = 4096;

// The waveform from the phasor (s, c) = (sin x, cos x) of the fundamental, without further sines:
// sin x + h2 sin 2x + h3 sin 3x = s (1 - h3 + 2 h2 c + 4 h3 c^2), as sin 2x = 2 s c and
// sin 3x = s (3 - 4 s^2) = s (4 c^2 - 1).
struct Shape
{
    double alpha;
    double beta;
    double gamma;
};

Shape shapeOf(int tone)
{
    const auto shape = [](double second, double third) {
        return Shape{1.0 - third, 2.0 * second, 4.0 * third};
    };
    if (tone == 0)
        return shape(0.24, 0.12); // soft pluck
    if (tone == 2)
        return shape(0.0, 0.0); // pure sine
    return shape(0.5, 0.12);    // bright pluck, also for any unknown index
}

// tanh near zero, where the mix nearly always is: a rational form within 4e-10 of tanh for
// |x| <= 1.5, evaluated in single precision, the output's own, where it stays within 2e-7 of
// tanh. Branch-free, so the compiler runs it over a whole run at once; larger values take the
// library's tanh afterwards.
constexpr double gentleLimit = 1.5;

inline __attribute__((always_inline)) float gentleTanh(float x)
{
    const float x2 = x * x;
    return x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2))) /
           (135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2)));
}
} // namespace

// The two loops that carry the sound: every voice of a run into the mix, and the mix through
// the soft clip into the output. Written once, compiled twice: for the x86-64 baseline (SSE2,
// two doubles a vector) and for processors with AVX (four doubles, eight floats), picked at
// construction. Neither build fuses multiplications into additions, and both do the very same
// operations in the same order, so both give the very same samples.
struct VoiceMixer
{
    using Run = AuditionVoices::VoiceRun;
    static constexpr int lanes = AuditionVoices::lanes;
    typedef double Pair __attribute__((vector_size(16)));
    typedef double Quad __attribute__((vector_size(32)));

    // A block of eight samples as native vectors of V: four pairs or two quads.
    template <typename V> struct Block
    {
        static constexpr int width = sizeof(V) / sizeof(double);
        static constexpr int parts = lanes / width;
        // The same vector read from or written to any double in memory.
        typedef V Unaligned __attribute__((aligned(alignof(double)), may_alias));

        V part[static_cast<size_t>(parts)];

        static inline __attribute__((always_inline)) Block from(const double* p)
        {
            Block b;
            for (int q = 0; q < parts; ++q)
                b.part[q] = *reinterpret_cast<const Unaligned*>(p + q * width);
            return b;
        }
        inline __attribute__((always_inline)) void to(double* p) const
        {
            for (int q = 0; q < parts; ++q)
                *reinterpret_cast<Unaligned*>(p + q * width) = part[q];
        }
    };

    // One voice added into the mix, eight samples at a time: the phasor turns by eight samples,
    // the waveform follows from it and the envelope from the tables. The run's first voice
    // writes the mix instead of adding to it.
    template <typename V, bool pure, bool held, bool first>
    static inline __attribute__((always_inline)) void addVoice(const Run& v, const Shape& shape,
                                                               const double* envelope, double* mix, int count,
                                                               double& endSin, double& endCos)
    {
        using B = Block<V>;
        B s = B::from(v.sinStart.data());
        B c = B::from(v.cosStart.data());
        const double rc = v.rotateCos;
        const double rs = v.rotateSin;
        const double base = v.envelopeBase;
        const double scale = v.envelopeScale;
        const int blocks = (v.audible + lanes - 1) / lanes;
        alignas(64) double last[lanes];
        for (int b = 0; b < blocks; ++b)
        {
            const B table = B::from(envelope + b * lanes);
            B total = first ? B{} : B::from(mix + b * lanes);
            for (int q = 0; q < B::parts; ++q)
            {
                const V turned = s.part[q] * rc + c.part[q] * rs;
                c.part[q] = c.part[q] * rc - s.part[q] * rs;
                s.part[q] = turned;
                const V level = held ? base + scale * table.part[q] : scale * table.part[q];
                const V cq = c.part[q];
                const V wave =
                    pure ? s.part[q] : s.part[q] * (shape.alpha + cq * (shape.beta + cq * shape.gamma));
                total.part[q] += wave * level;
            }
            if (b + 1 < blocks)
                total.to(mix + b * lanes);
            else
                total.to(last);
        }
        // The last block: lanes past the voice's last audible sample bring nothing.
        const int done = (blocks - 1) * lanes;
        const int inLast = v.audible - done;
        std::memcpy(mix + done, last, static_cast<size_t>(inLast) * sizeof(double));
        if (first)
            std::fill(mix + v.audible, mix + count, 0.0);
        alignas(64) double sines[lanes];
        alignas(64) double cosines[lanes];
        s.to(sines);
        c.to(cosines);
        endSin = sines[inLast - 1];
        endCos = cosines[inLast - 1];
    }

    template <typename V>
    static inline __attribute__((always_inline)) void mixBody(Run* voices, int voiceCount, int count,
                                                              int tone, const double* rise,
                                                              const double* fall, double* mix)
    {
        if (voiceCount == 0)
        {
            std::fill(mix, mix + count, 0.0);
            return;
        }
        const Shape shape = shapeOf(tone);
        if (tone == 2)
            addVoices<V, true>(voices, voiceCount, count, shape, rise, fall, mix);
        else
            addVoices<V, false>(voices, voiceCount, count, shape, rise, fall, mix);
    }

    template <typename V, bool pure, bool first>
    static inline __attribute__((always_inline)) void
    addOne(Run& v, int count, const Shape& shape, const double* rise, const double* fall, double* mix)
    {
        if (v.held)
            addVoice<V, pure, true, first>(v, shape, rise, mix, count, v.endSin, v.endCos);
        else
            addVoice<V, pure, false, first>(v, shape, fall, mix, count, v.endSin, v.endCos);
    }

    template <typename V, bool pure>
    static inline __attribute__((always_inline)) void addVoices(Run* voices, int voiceCount, int count,
                                                                const Shape& shape, const double* rise,
                                                                const double* fall, double* mix)
    {
        addOne<V, pure, true>(voices[0], count, shape, rise, fall, mix);
        for (int i = 1; i < voiceCount; ++i)
            addOne<V, pure, false>(voices[i], count, shape, rise, fall, mix);
    }

    static inline __attribute__((always_inline)) void clipBody(const double* mix, float* out, int count,
                                                               double gain)
    {
        // Loud samples are rare: the same pass notes whether the run has any.
        const auto level = static_cast<float>(gain);
        constexpr auto limit = static_cast<float>(gentleLimit * gentleLimit);
        int loud = 0;
        for (int i = 0; i < count; ++i)
        {
            const auto x = static_cast<float>(0.25 * mix[i]);
            loud |= x * x > limit;
            out[i] = gentleTanh(x) * level;
        }
        if (loud == 0)
            return;
        for (int i = 0; i < count; ++i)
        {
            const double x = 0.25 * mix[i];
            if (std::abs(x) > gentleLimit)
                out[i] = static_cast<float>(std::tanh(x) * gain);
        }
    }

    static void mixBaseline(Run* voices, int voiceCount, int count, int tone, const double* rise,
                            const double* fall, double* mix)
    {
        mixBody<Pair>(voices, voiceCount, count, tone, rise, fall, mix);
    }

    static void clipBaseline(const double* mix, float* out, int count, double gain)
    {
        clipBody(mix, out, count, gain);
    }

#if defined(__x86_64__) || defined(__i386__)
    __attribute__((target("avx"))) static void mixAvx(Run* voices, int voiceCount, int count, int tone,
                                                      const double* rise, const double* fall, double* mix)
    {
        mixBody<Quad>(voices, voiceCount, count, tone, rise, fall, mix);
    }

    __attribute__((target("avx"))) static void clipAvx(const double* mix, float* out, int count, double gain)
    {
        clipBody(mix, out, count, gain);
    }

    static bool hasAvx()
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx");
    }
#endif
};

AuditionVoices::AuditionVoices(Vectors vectors)
{
#if defined(__x86_64__) || defined(__i386__)
    const bool avx = vectors == Vectors::widest && VoiceMixer::hasAvx();
    mixVoices = avx ? &VoiceMixer::mixAvx : &VoiceMixer::mixBaseline;
    softClip = avx ? &VoiceMixer::clipAvx : &VoiceMixer::clipBaseline;
#else
    static_cast<void>(vectors);
    mixVoices = &VoiceMixer::mixBaseline;
    softClip = &VoiceMixer::clipBaseline;
#endif

    // The smoothers' own recurrences, so that a run from silence or from full level follows the
    // plain per-sample formula to the last bit.
    double up = 0.0;
    double down = 1.0;
    for (size_t i = 0; i < rise.size(); ++i)
    {
        up = std::min(1.0, up + (1.0 - up) * attackRate);
        down = down - down * releaseRate;
        rise[i] = up;
        fall[i] = down;
    }
}

void AuditionVoices::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    voicePhase.fill(0.0);
    voiceEnvelope.fill(0.0);
    voiceAmplitude.fill(0.0);
    voiceGate.fill(false);
    phasorSin.fill(0.0);
    phasorCos.fill(1.0);
    sinceSync.fill(0);
    activeMask = {};
    for (int n = 0; n < 128; ++n)
    {
        const auto i = static_cast<size_t>(n);
        noteFrequency[i] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        phaseStep[i] = sampleRate > 0.0 ? noteFrequency[i] / sampleRate : 0.0;
        const double angle = twoPi * phaseStep[i];
        blockCos[i] = std::cos(angle * lanes);
        blockSin[i] = std::sin(angle * lanes);
        for (int k = 0; k < lanes; ++k)
        {
            const double back = angle * (k + 1 - lanes);
            spreadCos[i][static_cast<size_t>(k)] = std::cos(back);
            spreadSin[i][static_cast<size_t>(k)] = std::sin(back);
        }
    }
}

void AuditionVoices::noteEvent(int note, int velocity)
{
    if (note < 0 || note > 127)
        return;
    const auto i = static_cast<size_t>(note);
    if (velocity > 0)
    {
        voiceGate[i] = true;
        voicePhase[i] = 0.0;
        voiceEnvelope[i] = 0.0;
        voiceAmplitude[i] = velocity / 127.0;
        phasorSin[i] = 0.0;
        phasorCos[i] = 1.0;
        sinceSync[i] = 0;
        activeMask[i >> 6] |= uint64_t{1} << (i & 63);
    }
    else
    {
        voiceGate[i] = false;
    }
}

AuditionVoices::VoiceProbe AuditionVoices::probe(int note) const
{
    const auto i = static_cast<size_t>(std::clamp(note, 0, 127));
    return {voicePhase[i], voiceEnvelope[i], voiceAmplitude[i], noteFrequency[i], voiceGate[i]};
}

float AuditionVoices::renderSample(int tone, double gain)
{
    float out = 0.0f;
    render(&out, 1, tone, gain);
    return out;
}

void AuditionVoices::render(float* out, int count, int tone, double gain)
{
    for (int done = 0; done < count; done += runLength)
        renderRun(out + done, std::min(runLength, count - done), tone, gain);
}

int AuditionVoices::audibleSamples(double envelope, int count) const
{
    // The released envelope only falls: the first run sample below the silence threshold ends
    // the voice's sound.
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int mid = (low + high) / 2;
        if (envelope * fall[static_cast<size_t>(mid)] < silence)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void AuditionVoices::renderRun(float* out, int count, int tone, double gain)
{
    if (!anyActive())
    {
        // Idle voices only keep decaying below the silence threshold: nothing to compute.
        std::fill(out, out + count, 0.0f);
        return;
    }

    const bool audible = gain != 0.0;
    const auto lastSample = static_cast<size_t>(count - 1);
    int voiceCount = 0;
    for (int word = 0; word < 2; ++word)
    {
        uint64_t bits = activeMask[static_cast<size_t>(word)];
        while (bits != 0)
        {
            const int bit = __builtin_ctzll(bits);
            bits &= bits - 1;
            const auto n = static_cast<size_t>(word * 64 + bit);

            const bool held = voiceGate[n];
            const double e = voiceEnvelope[n];
            const int sounding = held ? count : audibleSamples(e, count);

            if (sounding > 0 && audible)
            {
                if (sinceSync[n] >= resyncSamples)
                {
                    phasorSin[n] = std::sin(twoPi * voicePhase[n]);
                    phasorCos[n] = std::cos(twoPi * voicePhase[n]);
                    sinceSync[n] = 0;
                }
                VoiceRun& r = runs[static_cast<size_t>(voiceCount)];
                runNotes[static_cast<size_t>(voiceCount)] = static_cast<uint8_t>(n);
                ++voiceCount;
                const double s = phasorSin[n];
                const double c = phasorCos[n];
                for (size_t k = 0; k < lanes; ++k)
                {
                    r.sinStart[k] = s * spreadCos[n][k] + c * spreadSin[n][k];
                    r.cosStart[k] = c * spreadCos[n][k] - s * spreadSin[n][k];
                }
                r.rotateCos = blockCos[n];
                r.rotateSin = blockSin[n];
                const double a = voiceAmplitude[n];
                r.held = held;
                r.envelopeBase = held ? a * e : 0.0;
                r.envelopeScale = held ? a * (1.0 - e) : a * e;
                r.audible = sounding;
            }
            else if (sounding > 0)
            {
                sinceSync[n] = resyncSamples; // the phasor stood still while the phase moved on
            }

            if (sounding > 0)
            {
                const double p = voicePhase[n] + sounding * phaseStep[n];
                voicePhase[n] = p - std::floor(p);
            }
            const double after =
                held ? std::min(1.0, e + (1.0 - e) * rise[lastSample]) : e * fall[lastSample];
            voiceEnvelope[n] = after;
            // A released voice below the threshold stays silent: only a note-on, which comes
            // between runs, raises its envelope again.
            if (!held && after < silence)
                activeMask[static_cast<size_t>(word)] &= ~(uint64_t{1} << bit);
        }
    }

    if (!audible)
    {
        std::fill(out, out + count, 0.0f);
        return;
    }

    mixVoices(runs.data(), voiceCount, count, tone, rise.data(), fall.data(), mix.data());
    for (int i = 0; i < voiceCount; ++i)
    {
        const VoiceRun& r = runs[static_cast<size_t>(i)];
        const size_t n = runNotes[static_cast<size_t>(i)];
        phasorSin[n] = r.endSin;
        phasorCos[n] = r.endCos;
        sinceSync[n] += r.audible;
    }
    softClip(mix.data(), out, count, gain);
}

} // namespace velto
