#include "io/safe_write.h"

#include <cstdio>
#include <unistd.h>

namespace tavr
{
namespace
{
// Writes into the temporary file and checks that every byte reached the disk.
bool writeTemporary(const juce::TemporaryFile& temp, const std::function<bool(juce::OutputStream&)>& write)
{
    std::unique_ptr<juce::FileOutputStream> stream(temp.getFile().createOutputStream(32768));
    if (stream == nullptr || stream->failedToOpen() || !write(*stream))
        return false;
    stream->flush();
    // A short write (a full disk, a file size limit) leaves the status clean, so the length on
    // disk must also match what was written.
    return !stream->getStatus().failed() && temp.getFile().getSize() == stream->getPosition();
}

// One rename: it replaces a file and refuses a folder. (The framework's replacement falls back
// to deleting the target and copying, which removes an empty folder in the target's place.)
bool moveOver(const juce::File& from, const juce::File& to)
{
    return std::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

// The previous content of an existing target, kept under a name of its own beside it: a second
// link to the same file where the file system has them, a copy where not.
bool keepPrevious(const juce::File& target, const juce::File& keep)
{
    return ::link(target.getFullPathName().toRawUTF8(), keep.getFullPathName().toRawUTF8()) == 0 ||
           target.copyFileTo(keep);
}

juce::String quoted(const juce::File& f)
{
    return "\"" + f.getFullPathName() + "\"";
}
} // namespace

bool replaceFileSafely(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write)
{
    if (target.isDirectory())
        return false;
    juce::TemporaryFile temp(target);
    return writeTemporary(temp, write) && moveOver(temp.getFile(), target);
}

bool replaceFilesTogether(const std::vector<PendingFile>& files, juce::String& error)
{
    for (const auto& f : files)
        if (f.target.isDirectory())
        {
            error = quoted(f.target) + " is a folder";
            return false;
        }

    // Every file complete beside its target before the first target is touched.
    std::vector<std::unique_ptr<juce::TemporaryFile>> written, previous;
    for (const auto& f : files)
    {
        written.push_back(std::make_unique<juce::TemporaryFile>(f.target));
        const auto write = [&f](juce::OutputStream& out)
        { return out.write(f.bytes.getData(), f.bytes.getSize()); };
        if (!writeTemporary(*written.back(), write))
        {
            error = "cannot write " + quoted(f.target);
            return false;
        }
        previous.push_back(std::make_unique<juce::TemporaryFile>(f.target));
        if (f.target.existsAsFile() && !keepPrevious(f.target, previous.back()->getFile()))
        {
            error = "cannot keep the previous content of " + quoted(f.target);
            return false;
        }
    }

    for (size_t i = 0; i < files.size(); ++i)
    {
        if (moveOver(written[i]->getFile(), files[i].target))
            continue;
        error = "cannot replace " + quoted(files[i].target);
        // Undo the ones already in place; the kept copies go when their objects do.
        for (size_t j = 0; j < i; ++j)
        {
            const juce::File& kept = previous[j]->getFile();
            if (kept.existsAsFile() ? !moveOver(kept, files[j].target) : !files[j].target.deleteFile())
                error += "; and " + quoted(files[j].target) + " could not be put back";
        }
        return false;
    }
    return true;
}

} // namespace tavr
