// A failed save must leave an existing file exactly as it was. Tests run as root, where file
// permissions stop nothing, so the failures here come from the kernel's file size limit: the
// temporary file beside the target cannot grow, while the target itself is never written.

#include "io/midi_export.h"
#include "io/phrase_file.h"
#include "test_melodies.h"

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
