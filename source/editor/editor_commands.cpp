// Composing and reshaping commands: each records, changes working, hands over and shows.
#include "editor/velto_editor.h"
#include "model/compose.h"
#include "model/transforms.h"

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
    checkpoint();
    tavr::applyStartingPointSettings(working, startBox.getSelectedId());
    // A preset composes from the seed as it stands; only GENERATE and VARIATION advance it.
    tavr::composeSteps(working, working.seed, false);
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
