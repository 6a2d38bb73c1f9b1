#include "engine/step_layout.h"

#include <cstring>

namespace velto
{

bool StepLayout::update(const tavr::Melody& newMelody)
{
    // Equal bytes are an equal melody; unequal bytes that compare equal only cost a rebuild.
    if (built && std::memcmp(&melody, &newMelody, sizeof(tavr::Melody)) == 0)
        return valid;
    melody = newMelody;
    built = true;
    valid = tavr::isValid(melody);
    for (int step = 0; step < tavr::maxSteps; ++step)
        steps[static_cast<size_t>(step)] =
            valid && step < melody.length ? tavr::stepNotes(melody, step) : tavr::StepNotes{};
    return valid;
}

} // namespace velto
