#pragma once

#include <functional>

namespace velto
{

// The selected step, shared by the roll, the step details and the arrow keys.
class StepSelection
{
  public:
    int index() const { return selected; }
    // Selects a step, kept within the phrase's live steps.
    void select(int step, int phraseLength)
    {
        const int next = step < 0 ? 0 : step >= phraseLength ? phraseLength - 1 : step;
        if (next == selected)
            return;
        selected = next;
        if (onChange)
            onChange();
    }

    std::function<void()> onChange;

  private:
    int selected = 0;
};

} // namespace velto
