/*
 * Pins the stored form of a Melody: melodyTree writes it as a JUCE ValueTree, and readMelody
 * checks such a tree strictly and fills its target only if the whole tree is acceptable. The tests
 * cover the written shape, round trips, damaged trees and the upgrade from formats 1 and 2. Trees
 * of those formats are made by writing the current one and stripping what they lacked, format 1 on
 * top of format 2. Several tests read the tree both in memory and after a trip through XML,
 * because the values arrive as different types.
 */
#include "model/compose.h"
#include "model/melody_tree.h"

#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tavr::Melody;

namespace
{
// A valid melody with awkward contents: the largest 32-bit seed, which does not fit a signed int,
// and a filled step beyond the 16 live ones. The damage cases start from it, so it has to stay
// valid, or they would be refused for the wrong reason.
Melody sample()
{
    Melody m;
    m.scale = 9;
    m.contour = 1;
    m.length = 16;
    m.seed = 4294967295u;
    tavr::composeSteps(m, 7, false);
    // The order is degree, rest, accent, slide, locked. Degree 13 is the highest for seven notes
    // and range 2.
    m.steps[20] = {13, true, false, true, true}; // dormant steps are stored too
    return m;
}

juce::ValueTree throughXml(const juce::ValueTree& tree)
{
    // XML attributes are text, so numbers and flags come back as strings. A reader that took only
    // typed values would pass in memory and fail here.
    return juce::ValueTree::fromXml(tree.toXmlString());
}

// The tree a build of format 2 wrote for a melody: no controller, no controller values.
juce::ValueTree versionTwoTree(const Melody& m)
{
    juce::ValueTree tree = tavr::melodyTree(m);
    tree.setProperty("version", 2, nullptr);
    tree.removeProperty("ccNumber", nullptr);
    // A ValueTree is a handle to shared data, so removing a property through the copy named step
    // changes the child inside tree.
    for (juce::ValueTree step : tree)
        step.removeProperty("cc", nullptr);
    return tree;
}

// The tree a build of format 1 wrote for a melody: besides, its steps without the step fields.
juce::ValueTree versionOneTree(const Melody& m)
{
    juce::ValueTree tree = versionTwoTree(m);
    // The format 2 helper has left a 2 here. It has to be lowered, because a format 2 tree without
    // step fields would not be a format 1 tree.
    tree.setProperty("version", 1, nullptr);
    // Taking the names from the table strips the ten properties of a format 2 step down to the
    // five of format 1.
    for (juce::ValueTree step : tree)
        for (const auto& field : tavr::stepFieldTable)
            step.removeProperty(field.name, nullptr);
    return tree;
}

// A melody whose steps hold controller values, sent to the modulation wheel.
Melody withControllers(Melody m)
{
    m.ccNumber = 1;
    // Every third step gets a value: step 6 gets 78, and step 12 wraps from 156 to 28. Step 0 gets
    // 0, which is a real value, unlike -1 for none. The steps between keep what they had.
    for (int i = 0; i < tavr::maxSteps; i += 3)
        m.steps[static_cast<size_t>(i)].cc = (i * 13) % 128;
    return m;
}
} // namespace

TEST(MelodyTree, ShapeAndOrderOfWrittenTree)
{
    const auto tree = tavr::melodyTree(sample());
    EXPECT_EQ(tree.getType().toString(), "MELODY");
    // ASSERT stops the test here, since the loop below relies on all 17 being present.
    ASSERT_EQ(tree.getNumProperties(), 17);
    // A ValueTree keeps properties in the order they were first set, so this is also their order
    // in the XML. The contour field is stored as style; renaming that property would make melodies
    // already saved unreadable.
    const char* order[] = {"version",     "seed",   "key",   "octave", "scale",   "harmony",
                           "progression", "length", "style", "range",  "density", "accents",
                           "slides",      "gate",   "swing", "tempo",  "ccNumber"};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(tree.getPropertyName(i).toString(), order[i]);
    // Compared as text because the number lies above the signed 32-bit range.
    EXPECT_EQ(tree["seed"].toString(), "4294967295");
    ASSERT_EQ(tree.getNumChildren(), 64);
    const auto step = tree.getChild(20);
    EXPECT_EQ(step.getType().toString(), "STEP");
    // These five come first; the step fields and cc follow them.
    const char* stepOrder[] = {"degree", "rest", "accent", "slide", "locked"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(step.getPropertyName(i).toString(), stepOrder[i]);
    const auto xml = tree.createXml();
    EXPECT_EQ(xml->getChildElement(20)->getStringAttribute("rest"), "1");
    EXPECT_EQ(xml->getChildElement(20)->getStringAttribute("accent"), "0");
}

TEST(MelodyTree, RandomMelodiesRoundTripThroughXml)
{
    // A fixed start gives the same 300 melodies on every run, so a failure can be repeated.
    uint32_t r = 2024;
    for (int trial = 0; trial < 300; ++trial)
    {
        Melody m;
        m.key = static_cast<int>(tavr::nextRandom(r) % 12);
        m.octave = static_cast<int>(tavr::nextRandom(r) % 3);
        m.scale = static_cast<int>(tavr::nextRandom(r) % 12);
        m.harmony = static_cast<int>(tavr::nextRandom(r) % 8);
        m.progression = static_cast<int>(tavr::nextRandom(r) % 5);
        // The offset and modulus match the limits of the field: 1 + (0 to 63) is 1 to 64. The
        // lines below work alike, as with the gate, where 10 + (0 to 85) is 10 to 95.
        m.length = 1 + static_cast<int>(tavr::nextRandom(r) % 64);
        m.contour = static_cast<int>(tavr::nextRandom(r) % 4);
        m.range = 1 + static_cast<int>(tavr::nextRandom(r) % 3);
        m.density = 10 + static_cast<int>(tavr::nextRandom(r) % 91);
        m.accents = static_cast<int>(tavr::nextRandom(r) % 101);
        m.slides = static_cast<int>(tavr::nextRandom(r) % 101);
        m.gate = 10 + static_cast<int>(tavr::nextRandom(r) % 86);
        m.swing = static_cast<int>(tavr::nextRandom(r) % 61);
        m.tempo = 40 + static_cast<int>(tavr::nextRandom(r) % 201);
        // Seed 0 is not valid, and setting the lowest bit rules it out.
        m.seed = tavr::nextRandom(r) | 1u;
        for (auto& s : m.steps) // every step, dormant ones included
        {
            const uint32_t bits = tavr::nextRandom(r);
            // degreeCount depends on scale and range, so both must be drawn before the steps. The
            // flags use bits 4 to 7 of the same draw.
            s = {static_cast<int>(bits % static_cast<uint32_t>(tavr::degreeCount(m))), (bits & 16) != 0,
                 (bits & 32) != 0, (bits & 64) != 0, (bits & 128) != 0};
        }
        // With validity settled, a refusal below can only come from the stored form.
        ASSERT_TRUE(tavr::isValid(m));

        Melody direct;
        ASSERT_TRUE(tavr::readMelody(tavr::melodyTree(m), direct));
        EXPECT_EQ(direct, m);
        Melody viaXml;
        ASSERT_TRUE(tavr::readMelody(throughXml(tavr::melodyTree(m)), viaXml));
        EXPECT_EQ(viaXml, m);
    }
}

namespace
{
using Damage = std::function<void(juce::ValueTree&)>;

// Writes text even where the tree holds a number, so a form such as 0145 reaches the reader
// exactly as spelled. The lambda copies only the two pointers, which is enough for string literals
// because they live as long as the program.
Damage setText(const char* name, const char* text)
{
    return [=](juce::ValueTree& t) { t.setProperty(name, juce::String(text), nullptr); };
}

Damage setStepText(int step, const char* name, const char* text)
{
    return [=](juce::ValueTree& t) { t.getChild(step).setProperty(name, juce::String(text), nullptr); };
}

struct DamageCase
{
    const char* what;
    Damage damage;
};
// Each damages a tree of sample() in one way.
const std::vector<DamageCase> damagedTrees{
    {"wrong type",
     [](juce::ValueTree& t)
     {
         // The type of a tree is fixed when it is made, so the contents go into a new tree and t,
         // passed by reference, is pointed at that one. Nothing but the type differs.
         juce::ValueTree other("PHRASE");
         other.copyPropertiesAndChildrenFrom(t, nullptr);
         t = other;
     }},
    {"63 children", [](juce::ValueTree& t) { t.removeChild(63, nullptr); }},
    {"65 children", [](juce::ValueTree& t) { t.appendChild(t.getChild(0).createCopy(), nullptr); }},
    {"17th property", setText("extra", "1")},
    {"missing property", [](juce::ValueTree& t) { t.removeProperty("swing", nullptr); }},
    {"version 4, newer than this build", setText("version", "4")},
    {"version missing",
     [](juce::ValueTree& t)
     {
         t.removeProperty("version", nullptr);
         // Brings the number of properties back to 17, so counting alone cannot reveal that
         // version is gone.
         t.setProperty("x", 1, nullptr);
     }},
    {"tempo 145.0", setText("tempo", "145.0")},
    {"tempo 0145", setText("tempo", "0145")},
    {"tempo +145", setText("tempo", "+145")},
    {"tempo 1e2", setText("tempo", "1e2")},
    {"tempo leading blank", setText("tempo", " 145")},
    {"tempo empty", setText("tempo", "")},
    {"key -0", setText("key", "-0")},
    {"key 12 is out of range", setText("key", "12")},
    {"key beyond int32", setText("key", "4294967296")},
    {"seed 0", setText("seed", "0")},
    {"seed 4294967296", setText("seed", "4294967296")},
    {"seed -1", setText("seed", "-1")},
    {"seed 01", setText("seed", "01")},
    {"rest true", setStepText(3, "rest", "true")},
    {"locked 2", setStepText(3, "locked", "2")},
    {"slide empty", setStepText(3, "slide", "")},
    {"degree 1.0", setStepText(3, "degree", "1.0")},
    {"dormant degree out of range", setStepText(50, "degree", "14")},
    {"dormant degree -1", setStepText(50, "degree", "-1")},
    {"step eleventh property", setStepText(9, "swing", "1")},
    {"velocity 128", setStepText(3, "velocity", "128")},
    {"velocity 1.0", setStepText(3, "velocity", "1.0")},
    {"gate 5", setStepText(3, "gate", "5")},
    {"gate 096", setStepText(3, "gate", "096")},
    {"chance 101", setStepText(3, "chance", "101")},
    {"chance empty", setStepText(3, "chance", "")},
    {"ratchet 0 on a dormant step", setStepText(60, "ratchet", "0")},
    {"octave +1", setStepText(3, "octave", "+1")},
    {"octave 2", setStepText(3, "octave", "2")},
    {"step missing field",
     [](juce::ValueTree& t)
     {
         t.getChild(7).removeProperty("ratchet", nullptr);
         // Keeps the step at eleven properties, for the same reason.
         t.getChild(7).setProperty("x", 1, nullptr);
     }},
    // A step of format 1 holds no step field; one that holds some is damaged, not upgraded.
    {"format 1 with a stray step field",
     [](juce::ValueTree& t)
     {
         t = versionOneTree(sample());
         // Step 2 now has six properties while its neighbours have five, which fits neither format
         // 1 nor format 2.
         t.getChild(2).setProperty("velocity", 100, nullptr);
     }},
    {"step missing flag",
     [](juce::ValueTree& t)
     {
         t.getChild(9).removeProperty("accent", nullptr);
         t.getChild(9).setProperty("x", "0", nullptr);
     }},
    {"step child", [](juce::ValueTree& t) { t.getChild(9).appendChild(juce::ValueTree("STEP"), nullptr); }},
    {"child of another type",
     [](juce::ValueTree& t)
     {
         auto c = t.getChild(5).createCopy();
         juce::ValueTree other("NOTE");
         // The new child has the same properties and goes back to position 5 of 64, so only its
         // type can give it away.
         other.copyPropertiesFrom(c, nullptr);
         t.removeChild(5, nullptr);
         t.addChild(other, 5, nullptr);
     }},
};
} // namespace

TEST(MelodyTree, StrictReaderRefusesMalformedFormsAndLeavesTargetAlone)
{
    for (const auto& c : damagedTrees)
    {
        juce::ValueTree tree = tavr::melodyTree(sample());
        c.damage(tree);
        const Melody before = tavr::Melody{};
        // The target differs from the sample in its scale, so a reader that wrote fields before
        // finishing its checks would leave a trace. Both reads use this target, and one comparison
        // at the end covers them.
        Melody target = before;
        EXPECT_FALSE(tavr::readMelody(tree, target)) << c.what;
        EXPECT_FALSE(tavr::readMelody(throughXml(tree), target)) << c.what << " (through XML)";
        EXPECT_EQ(target, before) << c.what;
    }
}

TEST(MelodyTree, AcceptedTextForms)
{
    const Melody m = sample();
    auto tree = tavr::melodyTree(m);
    // Only the number changes: ccNumber and the step fields stay in the tree, and the reader must
    // still accept it.
    tree.setProperty("version", juce::String("1"), nullptr);
    // 145 is the tempo the sample already has, so the result must equal m.
    tree.setProperty("tempo", juce::String("145"), nullptr);
    Melody target;
    EXPECT_TRUE(tavr::readMelody(tree, target));
    EXPECT_EQ(target, m);
}

TEST(MelodyTree, SeedZeroIsWrittenButRefused)
{
    Melody m = sample();
    m.seed = 0;
    const auto tree = tavr::melodyTree(m);
    // Writing does not validate, reading does. A melody has to be valid before it is saved, or its
    // tree cannot be loaded again.
    EXPECT_EQ(tree["seed"].toString(), "0");
    Melody target;
    EXPECT_FALSE(tavr::readMelody(tree, target));
}

TEST(MelodyTree, PropertyOrderDoesNotMatterForReading)
{
    const Melody m = sample();
    const auto tree = tavr::melodyTree(m);
    juce::ValueTree shuffled("MELODY");
    // The properties go in last to first, so version ends up at the end, and a reader that
    // expected it in front would fail.
    for (int i = tree.getNumProperties() - 1; i >= 0; --i)
        shuffled.setProperty(tree.getPropertyName(i), tree[tree.getPropertyName(i)], nullptr);
    // Children keep their order, because the position of a child is its step number. They are
    // copied because a ValueTree node can have only one parent.
    for (int i = 0; i < tree.getNumChildren(); ++i)
        shuffled.appendChild(tree.getChild(i).createCopy(), nullptr);
    Melody target;
    EXPECT_TRUE(tavr::readMelody(shuffled, target));
    EXPECT_EQ(target, m);
}

TEST(MelodyTree, ATreeOfFormat3WrittenByThisBuildReopensWithEveryStepFieldAndTheController)
{
    const Melody m = withControllers(test_melodies::withExpression(test_melodies::rich()));
    ASSERT_TRUE(tavr::isValid(m));
    const juce::ValueTree tree = tavr::melodyTree(m);
    EXPECT_EQ(static_cast<int>(tree["version"]), 3);
    EXPECT_EQ(tree["ccNumber"].toString(), "1");
    // Five basic properties, five step fields and cc.
    ASSERT_EQ(tree.getChild(5).getNumProperties(), 11);
    EXPECT_EQ(tree.getChild(5)["velocity"].toString(), "55");
    EXPECT_EQ(tree.getChild(5)["octave"].toString(), "1");
    // 5 is not a multiple of 3, so withControllers left this step without a value, and -1 is
    // written out; step 6 has 6 x 13 = 78.
    EXPECT_EQ(tree.getChild(5)["cc"].toString(), "-1");
    EXPECT_EQ(tree.getChild(6)["cc"].toString(), "78");
    EXPECT_EQ(tree.getChild(63)["ratchet"].toString(), "4");
    for (const auto& read : {tree, throughXml(tree)})
    {
        Melody target;
        ASSERT_TRUE(tavr::readMelody(read, target));
        EXPECT_EQ(target, m);
    }
}

TEST(MelodyTree, TheUpgradeFromFormat2GivesNoControllerValuesAndTheFilterCutoff)
{
    const Melody expressive = test_melodies::withExpression(test_melodies::rich());
    // The controller values of the melody do not reach a tree of format 2.
    const juce::ValueTree old = versionTwoTree(withControllers(expressive));
    // Checked before the read, so the test cannot pass on a tree that still has the current shape.
    ASSERT_EQ(old.getChild(0).getNumProperties(), 10);
    ASSERT_FALSE(old.hasProperty("ccNumber"));
    Melody target;
    ASSERT_TRUE(tavr::readMelody(throughXml(old), target));
    // The melody written had controller 1 and a value in every third step. Getting expressive back
    // shows that both were replaced by defaults while the other step fields survived.
    EXPECT_EQ(target, expressive);
    EXPECT_EQ(target.ccNumber, 74);
    for (const auto& step : target.steps)
        EXPECT_EQ(step.cc, -1);

    // What never was a tree of format 2 stays refused: a controller value without the controller.
    juce::ValueTree mixed = old.createCopy();
    mixed.getChild(3).setProperty("cc", 200, nullptr);
    // Begins with controller 1 and its values, so an upgrade that wrote 74 or -1 before refusing
    // would show.
    Melody untouched = withControllers(expressive);
    EXPECT_FALSE(tavr::readMelody(mixed, untouched));
    EXPECT_EQ(untouched, withControllers(expressive));
}

TEST(MelodyTree, TheUpgradeFromFormat1GivesEveryStepTheFieldsDefaults)
{
    const Melody plain = test_melodies::rich();
    // The expression of the melody does not reach a tree of format 1: its steps come back fresh.
    for (const Melody& written : {plain, test_melodies::withExpression(plain)})
    {
        const juce::ValueTree old = versionOneTree(written);
        ASSERT_EQ(old.getChild(0).getNumProperties(), 5);
        Melody target;
        ASSERT_TRUE(tavr::readMelody(throughXml(old), target));
        // The same result is expected from both sources, so rich() itself must have default step
        // fields.
        EXPECT_EQ(target, plain);
        for (const auto& step : target.steps)
            for (const auto& field : tavr::stepFieldTable)
                EXPECT_EQ(tavr::valueOf(step, field.id), field.defaultValue) << field.name;
    }
}
