// A failed save must leave an existing file exactly as it was. Tests run as root, where file
// permissions stop nothing, so the failures here come from the kernel's file size limit: the
// temporary file beside the target cannot grow, while the target itself is never written.

#include "io/midi_export.h"
#include "io/phrase_file.h"
#include "io/safe_write.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace
{
// Limits the size of every file this process writes, for the lifetime of the object.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN); // fail with EFBIG instead of dying
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    bool active = false;

  private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

struct Case
{
    const char* name;
    const char* fileName;
    std::function<bool(const juce::File&)> save;
};

const Case cases[] = {
    {"SAVE PHRASE", "kept.velto",
     [](const juce::File& f) { return tavr::savePhraseFile(test_melodies::rich(), f); }},
    {"SAVE MIDI", "kept.mid",
     [](const juce::File& f) { return tavr::writeMelodyMidi(test_melodies::rich(), f); }},
};
} // namespace

TEST(FailedSave, ShortWriteIsNoSaveAndLeavesTheExistingFileByteForByte)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::TemporaryFile dir("failed");
        ASSERT_TRUE(dir.getFile().createDirectory());
        const juce::File target = dir.getFile().getChildFile(c.fileName);
        juce::MemoryBlock original;
        for (int i = 0; i < 300; ++i)
            original.append("\x01\xfe old content ", 14);
        ASSERT_TRUE(target.replaceWithData(original.getData(), original.getSize()));

        bool saved = true;
        {
            FileSizeLimit limit(16);
            ASSERT_TRUE(limit.active);
            saved = c.save(target);
        }
        EXPECT_FALSE(saved);
        juce::MemoryBlock after;
        ASSERT_TRUE(target.loadFileAsData(after));
        EXPECT_TRUE(after == original);
        // Nothing is left behind beside the target either.
        EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

        // The same save succeeds once the limit is gone, so the failure above was the limit's.
        EXPECT_TRUE(c.save(target));
        target.loadFileAsData(after);
        EXPECT_FALSE(after == original);
        dir.getFile().deleteRecursively();
    }
}

TEST(FailedSave, PhraseIntoAMissingFolderCreatesNothing)
{
    juce::TemporaryFile dir("failed");
    ASSERT_TRUE(dir.getFile().createDirectory());
    const juce::File nowhere = dir.getFile().getChildFile("missing").getChildFile("x.velto");
    EXPECT_FALSE(tavr::savePhraseFile(test_melodies::rich(), nowhere));
    EXPECT_FALSE(nowhere.getParentDirectory().exists());
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    dir.getFile().deleteRecursively();
}

TEST(FailedSave, AFolderInThePlaceOfTheTargetIsNeverReplaced)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::TemporaryFile dir("failed");
        const juce::File empty = dir.getFile().getChildFile(c.fileName);
        ASSERT_TRUE(empty.createDirectory());
        EXPECT_FALSE(c.save(empty));
        EXPECT_TRUE(empty.isDirectory());

        ASSERT_TRUE(empty.getChildFile("inside.txt").replaceWithText("keep"));
        EXPECT_FALSE(c.save(empty));
        EXPECT_EQ(empty.getChildFile("inside.txt").loadFileAsString(), "keep");
        EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
        dir.getFile().deleteRecursively();
    }
}

TEST(FailedSave, ABatchReplacesAllOfItsFilesOrNone)
{
    juce::TemporaryFile dir("batch");
    ASSERT_TRUE(dir.getFile().createDirectory());
    const juce::File a = dir.getFile().getChildFile("a.mid"), b = dir.getFile().getChildFile("b.mid");
    const auto bytes = [](size_t n, char c)
    {
        juce::MemoryBlock m(n);
        m.fillWith(static_cast<juce::uint8>(c));
        return m;
    };
    const auto names = [&]
    {
        juce::StringArray out;
        for (const auto& f : dir.getFile().findChildFiles(juce::File::findFilesAndDirectories, true))
            out.add(f.getRelativePathFrom(dir.getFile()));
        out.sort(false);
        return out.joinIntoString(" ");
    };
    ASSERT_TRUE(a.replaceWithText("old"));
    juce::String error;

    // The second file cannot be written: the first target keeps its content, nothing is added.
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active);
        EXPECT_FALSE(tavr::replaceFilesTogether({{a, bytes(100, 'a')}, {b, bytes(8192, 'b')}}, error));
    }
    EXPECT_TRUE(error.contains("b.mid")) << error;
    EXPECT_EQ(a.loadFileAsString(), "old");
    EXPECT_EQ(names(), "a.mid");

    // A folder among the targets: refused before anything is written.
    ASSERT_TRUE(b.createDirectory());
    ASSERT_TRUE(b.getChildFile("inside.txt").replaceWithText("keep"));
    EXPECT_FALSE(tavr::replaceFilesTogether({{a, bytes(100, 'a')}, {b, bytes(100, 'b')}}, error));
    EXPECT_EQ(error, "\"" + b.getFullPathName() + "\" is a folder");
    EXPECT_EQ(a.loadFileAsString(), "old");
    EXPECT_EQ(names(), "a.mid b.mid b.mid/inside.txt");

    // Both written: the old content replaced, no kept copy or temporary file left behind.
    ASSERT_TRUE(b.deleteRecursively());
    EXPECT_TRUE(tavr::replaceFilesTogether({{a, bytes(100, 'a')}, {b, bytes(200, 'b')}}, error)) << error;
    EXPECT_EQ(a.getSize(), 100);
    EXPECT_EQ(b.getSize(), 200);
    EXPECT_EQ(names(), "a.mid b.mid");
    dir.getFile().deleteRecursively();
}
