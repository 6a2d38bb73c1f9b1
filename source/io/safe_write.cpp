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
        if (stream->getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

} // namespace tavr
