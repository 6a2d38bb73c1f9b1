#include "io/safe_write.h"

namespace tavr
{

bool replaceFileSafely(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write)
{
    juce::TemporaryFile temp(target);
    {
        std::unique_ptr<juce::FileOutputStream> stream(temp.getFile().createOutputStream(32768));
        if (stream == nullptr || stream->failedToOpen() || !write(*stream))
            return false;
        stream->flush();
        // A short write (a full disk, a file size limit) leaves the status clean, so the
        // length on disk must also match what was written.
        if (stream->getStatus().failed() || temp.getFile().getSize() != stream->getPosition())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

} // namespace tavr
