// Composing and reshaping commands: each records, changes working, hands over and shows.
#include "editor/velto_editor.h"
#include "model/compose.h"
#include "model/transforms.h"

namespace
{
// The notice a settings change shows for the same refusal.
const char* const lockedOutOfRangeNotice =
    "Unlock out-of-range steps before reducing range or changing scale.";
} // namespace

void VeltoEditor::generate()
{
    checkpoint();
    working.seed = tavr::nextSeed(working.seed);
    tavr::composeSteps(working, working.seed, false);
    commit();
    sync();
}

void VeltoEditor::applyStartingPoint()
{
    if (updating)
        return;
    tavr::Melody next = working;
    tavr::applyStartingPointSettings(next, startBox.getSelectedId());
    // A preset may narrow the range: steps above its top are lowered as by a settings change,
    // dormant ones included, and a locked one refuses the preset before anything is recorded.
    if (!tavr::lowerToRange(next))
    {
        showNotice(lockedOutOfRangeNotice);
        startBox.setSelectedId(shownStartingPoint, juce::dontSendNotification);
        return;
    }
    shownStartingPoint = startBox.getSelectedId();
    checkpoint();
    // A preset composes from the seed as it stands; only GENERATE and VARIATION advance it.
    tavr::composeSteps(next, next.seed, false);
    working = next;
    commit();
    sync();
}

void VeltoEditor::vary()
{
    checkpoint();
    working.seed = tavr::nextSeed(working.seed);
    tavr::composeSteps(working, working.seed, true);
    commit();
    sync();
}

void VeltoEditor::transform(int mode)
{
    checkpoint();
    tavr::transformSteps(working, mode);
    commit();
    sync();
}
