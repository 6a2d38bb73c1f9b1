/*
 * Checks that the step fields survive being stored in a melody's tree, that trees of format 1 gain
 * the defaults, and that damaged fields are refused. The tests build a tree from expressive(),
 * alter it where needed and hand it to readMelody, often both directly and after a trip through
 * XML text. That trip matters because XML attributes come back as strings, whatever type the tree
 * held before.
 */
#include "model/melody_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using tavr::Melody;

namespace
{
juce::ValueTree throughXml(const juce::ValueTree& tree)
{
    const std::unique_ptr<juce::XmlElement> xml = tree.createXml();
    return juce::ValueTree::fromXml(xml->toString());
}

// Every step of a 32-step phrase with pitch, flags and all five fields of its own, dormant ones too.
Melody expressive()
{
    // The formulas stay inside the valid ranges while varying from step to step, so a swapped or
    // dropped value shows up. Step 5, for example, gets velocity 1 + 10 = 11 and octave 5 % 3 - 1
    // = 1, which the first test looks for in the tree.
    Melody m;
    m.scale = 3;
    m.range = 3;
    m.harmony = 4;
    m.seed = 77;
    for (int i = 0; i < tavr::maxSteps; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.degree = (i * 4) % 21;
        s.rest = i % 9 == 4;
        s.accent = i % 3 == 0;
        s.slide = i % 5 == 2;
        s.locked = i % 11 == 3;
        s.velocity = i % 4 == 0 ? 0 : 1 + (i * 2) % 127;
        s.gate = i % 3 == 0 ? 0 : 10 + i;
        s.chance = (i * 13) % 101;
        s.ratchet = 1 + i % 4;
        s.octave = i % 3 - 1;
    }
    return m;
}

// The tree a build of format 1 wrote for a melody: its steps without the step fields.
juce::ValueTree versionOneTree(const Melody& m)
{
    juce::ValueTree tree = tavr::melodyTree(m);
    tree.setProperty("version", 1, nullptr);
    // A ValueTree is a handle to shared data, so removing properties from this copy of the child
    // changes the tree itself.
    for (juce::ValueTree step : tree)
        for (const auto& field : tavr::stepFieldTable)
            step.removeProperty(field.name, nullptr);
    return tree;
}
} // namespace

TEST(StepFieldsFormat, ATreeOfVersion2WrittenByThisBuildReopensUnchanged)
{
    const Melody m = expressive();
    ASSERT_TRUE(tavr::isValid(m));
    const juce::ValueTree tree = tavr::melodyTree(m);
    EXPECT_EQ(static_cast<int>(tree["version"]), 2);
    // Ten properties are the five that format 1 already had plus the five fields set by
    // expressive(). The unset cc adds none.
    ASSERT_EQ(tree.getChild(5).getNumProperties(), 10);
    EXPECT_EQ(tree.getChild(5)["velocity"].toString(), "11");
    EXPECT_EQ(tree.getChild(5)["octave"].toString(), "1");
    EXPECT_EQ(tree.getChild(63)["ratchet"].toString(), "4");
    for (const auto& read : {tree, throughXml(tree)})
    {
        Melody target;
        ASSERT_TRUE(tavr::readMelody(read, target));
        EXPECT_EQ(target, m);
    }
}

TEST(StepFieldsFormat, TheUpgradeFromVersion1GivesEveryStepTheFieldsDefaults)
{
    Melody plain = expressive();
    for (auto& s : plain.steps)
        tavr::clearExpression(s);
    // The expression of the melody does not reach a tree of format 1: its steps come back fresh.
    for (const Melody& written : {plain, expressive()})
    {
        // Both melodies give the same old tree, since the fields are stripped here. The result
        // must therefore equal the plain one in both rounds.
        const juce::ValueTree old = versionOneTree(written);
        ASSERT_EQ(old.getChild(0).getNumProperties(), 5);
        Melody target;
        ASSERT_TRUE(tavr::readMelody(throughXml(old), target));
        EXPECT_EQ(target, plain);
        // The comparison above relies on clearExpression. This one goes to the table directly, so
        // a wrong default in one of the two is noticed.
        for (const auto& step : target.steps)
            for (const auto& field : tavr::stepFieldTable)
                EXPECT_EQ(tavr::valueOf(step, field.id), field.defaultValue) << field.name;
    }
}

TEST(StepFieldsFormat, StepFieldsAreReadAsStrictlyAsEveryOtherValue)
{
    using Damage = std::function<void(juce::ValueTree&)>;
    // The value is stored as text, so spellings such as "1.0" or "+1" reach the reader unchanged.
    // The returned function captures by value because it runs after this call has ended.
    const auto setStep = [](int step, const char* name, const char* text)
    {
        return Damage([=](juce::ValueTree& t)
                      { t.getChild(step).setProperty(name, juce::String(text), nullptr); });
    };
    struct Case
    {
        const char* what;
        Damage damage;
    };
    const std::vector<Case> cases{
        {"velocity 128", setStep(3, "velocity", "128")},
        {"velocity 1.0", setStep(3, "velocity", "1.0")},
        {"gate 5", setStep(3, "gate", "5")},
        {"gate 096", setStep(3, "gate", "096")},
        {"chance 101", setStep(3, "chance", "101")},
        {"ratchet 0 on a dormant step", setStep(60, "ratchet", "0")},
        {"octave +1", setStep(3, "octave", "+1")},
        {"octave 2", setStep(3, "octave", "2")},
        {"chance empty", setStep(3, "chance", "")},
        {"a field missing",
         [](juce::ValueTree& t)
         {
             t.getChild(7).removeProperty("ratchet", nullptr);
             // The extra property keeps the count at ten, so counting properties is not enough to
             // find the missing one.
             t.getChild(7).setProperty("x", 1, nullptr);
         }},
        // A step of format 1 holds no step field; one that holds some is damaged, not upgraded.
        {"format 1 with a stray field",
         [](juce::ValueTree& t)
         {
             // Assigning through the reference replaces the caller's tree. Velocity 100 is within
             // range, so the refusal comes from the field being there at all.
             t = versionOneTree(expressive());
             t.getChild(2).setProperty("velocity", 100, nullptr);
         }},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree = tavr::melodyTree(expressive());
        c.damage(tree);
        // A default melody differs from expressive() in many places, so even a partly finished
        // read would show in the target.
        const Melody before;
        Melody target = before;
        EXPECT_FALSE(tavr::readMelody(tree, target)) << c.what;
        EXPECT_FALSE(tavr::readMelody(throughXml(tree), target)) << c.what << " (through XML)";
        EXPECT_EQ(target, before) << c.what;
    }
}
