#include "engine/audition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using velto::AuditionVoices;

namespace
{
// A fixed piece for the preview at 48 kHz, as the voices rendered it in release 0.1.1 (stored in
// preview_48k.f32 beside this file, one run of samples per tone): chords and retriggers, releases
// into silence, runs of every length, silent stretches and a cluster that drives the soft clip
// past its gentle range.
constexpr int recordedSamples = 32000;
constexpr int recordedTones[] = {0, 1, 2};

std::vector<float> playRecordedPiece(AuditionVoices& voices, int tone)
{
    voices.prepare(48000.0);
    std::mt19937 rng(2101); // its sequence is the same in every library
    const auto draw = [&](unsigned n) { return static_cast<int>(rng() % n); };
    std::vector<float> out;
    std::vector<float> run(3000);
    for (int group = 0; out.size() < recordedSamples; ++group)
    {
        if (group % 12 == 11) // everything off, and a long release into silence
            for (int n = 0; n < 128; ++n)
                voices.noteEvent(n, 0);
        else if (group % 12 == 5) // a loud cluster
            for (int n = 60; n < 76; ++n)
                voices.noteEvent(n, 118);
        else
            for (int e = 1 + draw(3); e > 0; --e)
                voices.noteEvent(36 + draw(70), draw(2) == 0 ? 0 : (draw(2) == 0 ? 88 : 118));
        int length = group % 12 == 11 ? 2999 : (draw(4) == 0 ? draw(18) : draw(1400));
        length = std::min(length, recordedSamples - static_cast<int>(out.size()));
        const double gain = draw(7) == 0 ? 0.0 : 0.45;
        voices.render(run.data(), length, tone, gain);
        out.insert(out.end(), run.begin(), run.begin() + length);
    }
    return out;
}

std::string recordedPiecePath()
{
    const char* root = std::getenv("VELTO_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/engine/preview_48k.f32";
}
} // namespace

TEST(Audition, SoundsAsRecordedAt48kHz)
{
    // The stored piece played again, sample by sample within a millionth, for every tone; an
    // unknown tone plays as the bright pluck.
    std::ifstream file(recordedPiecePath(), std::ios::binary);
    ASSERT_TRUE(file) << "no " << recordedPiecePath() << " (ctest sets VELTO_SOURCE_DIR)";
    std::vector<float> recorded(std::size(recordedTones) * recordedSamples + 1);
    file.read(reinterpret_cast<char*>(recorded.data()),
              static_cast<std::streamsize>(recorded.size() * sizeof(float)));
    ASSERT_EQ(file.gcount(), static_cast<std::streamsize>((recorded.size() - 1) * sizeof(float)));

    for (size_t t = 0; t < std::size(recordedTones); ++t)
        for (const int tone : {recordedTones[t], recordedTones[t] == 1 ? 7 : recordedTones[t]})
        {
            SCOPED_TRACE(testing::Message() << "tone " << tone);
            AuditionVoices voices;
            const auto played = playRecordedPiece(voices, tone);
            ASSERT_EQ(played.size(), static_cast<size_t>(recordedSamples));
            double worst = 0.0;
            float loudest = 0.0f;
            for (size_t i = 0; i < played.size(); ++i)
            {
                const float expected = recorded[t * recordedSamples + i];
                worst = std::max(worst, std::abs(static_cast<double>(played[i]) - expected));
                loudest = std::max(loudest, std::abs(expected));
            }
            EXPECT_LT(worst, 1e-6);
            EXPECT_GT(loudest, 0.4f); // the cluster reached the soft clip's loud range
        }
}
