/*
 * Sets up, places and refreshes a row of seed and transform controls inside a parent component,
 * and turns their use into edits of the session's melody. Button clicks and typed seeds both go
 * through session.apply, while show carries the melody's seed back to the field. The parent has to
 * call setBounds before paint, because the hint is placed from the row stored there.
 */
#include "editor/seed_and_transforms.h"

#include "editor/palette.h"
#include "editor/window_part.h"

namespace velto
{

SeedAndTransforms::SeedAndTransforms(EditingSession& editing) : session(editing)
{
    styleCaption(seedCaption, "SEED");
    seedCaption.setComponentID("seedCaption");
    seedField.setComponentID("seed");
    seedField.setName("Generation seed");
    seedField.setTooltip(
        "Reproducible generation number. Generate and Variation advance it. The same seed and "
        "settings always give the same melody; a typed seed is where the next Generate "
        "starts, composing from the seed after it.");
    seedField.setFont(juce::Font(14.0f, juce::Font::plain));
    // Ten digits are enough for 4294967295 but also admit larger numbers such as 9999999999, so
    // seedEntered still checks the range.
    seedField.setInputRestrictions(10, "0123456789");
    seedField.onTextChange = [this] { seedEntered(); };

    const std::tuple<juce::TextButton&, const char*, tavr::Transform> transforms[] = {
        {reverseButton, "reverse", tavr::Transform::reverse},
        {rotateButton, "rotate", tavr::Transform::rotate},
        {degreeUpButton, "degreeUp", tavr::Transform::degreeUp},
        {degreeDownButton, "degreeDown", tavr::Transform::degreeDown},
    };
    for (const auto& [button, id, t] : transforms)
    {
        button.setComponentID(id);
        button.setName(button.getButtonText());
        button.setWantsKeyboardFocus(true);
        // The init capture gives each handler its own copy of the transform, which it needs
        // because the table is gone once the constructor returns.
        button.onClick = [this, t = t] { transform(t); };
    }
}

void SeedAndTransforms::addTo(juce::Component& parent)
{
    // The parent only refers to these controls; they remain members here and live as long as this
    // object.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &seedCaption, &seedField, &reverseButton, &rotateButton, &degreeUpButton, &degreeDownButton})
        parent.addAndMakeVisible(c);
}

void SeedAndTransforms::setBounds(juce::Rectangle<int> row)
{
    // Kept whole for paint, since the layout below eats into its own copy from the left.
    area = row;
    auto rest = row;
    seedCaption.setBounds(rest.removeFromLeft(52));
    rest.removeFromLeft(4);
    seedField.setBounds(rest.removeFromLeft(108));
    // The transforms a little apart from the seed, 12 units from each other.
    rest.removeFromLeft(28);
    for (const auto& [button, width] : {std::pair{&reverseButton, 118}, std::pair{&rotateButton, 110},
                                        std::pair{&degreeUpButton, 132}, std::pair{&degreeDownButton, 132}})
    {
        button->setBounds(rest.removeFromLeft(width));
        rest.removeFromLeft(12);
    }
}

void SeedAndTransforms::paint(juce::Graphics& g) const
{
    g.setColour(captionColour);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    // Trimming all but the last 188 units puts the hint at the right end of the row. The controls
    // and their gaps take up the first 720, so a row of at least 908 units keeps the two apart.
    g.drawText("Locked notes stay in place", area.withTrimmedLeft(area.getWidth() - 188).reduced(0, 2),
               juce::Justification::centredRight, true);
}

void SeedAndTransforms::show(const tavr::Melody& m)
{
    // Without dontSendNotification, refreshing the field could call seedEntered as if the user had
    // typed the number.
    seedField.setText(juce::String(m.seed), juce::dontSendNotification);
}

void SeedAndTransforms::transform(tavr::Transform t)
{
    session.apply([t](tavr::Melody& m) { tavr::transformSteps(m, t); });
}

void SeedAndTransforms::seedEntered()
{
    // Read as 64 bits so that ten digits cannot overflow before the range check. Empty text reads
    // as 0 and is refused. The check comes before apply, so the cast to 32 bits loses nothing, and
    // a false result from apply also restores the field.
    const auto seed = seedField.getText().getLargeIntValue();
    // Anything but 1..4294967295 puts the current seed back into the field.
    if (seed < 1 || seed > 4294967295LL ||
        !session.apply([seed](tavr::Melody& m) { m.seed = static_cast<uint32_t>(seed); },
                       EditingSession::Record::ifChanged))
        show(session.melody());
}

} // namespace velto
