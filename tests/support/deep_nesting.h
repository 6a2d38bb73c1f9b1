#pragma once

// Deeply nested text, and a thread with a stack as small as a host's worker thread may have:
// the framework's XML parser recurses once per nesting level, so such text must never reach it.

#include "io/phrase_file.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <pthread.h>
#include <string>

namespace velto_test
{

inline juce::String repeated(const juce::String& unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit.toStdString();
    return juce::String::fromUTF8(out.data(), static_cast<int>(out.size()));
}

// Runs f on a thread of its own with a 256 KB stack; returns whether the thread ran at all.
inline bool onSmallStack(const std::function<void()>& f)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool ran = pthread_attr_setstacksize(&attributes, 256 * 1024) == 0;
    pthread_t thread;
    auto run = [](void* p) -> void*
    {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ran = ran && pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)) == 0;
    if (ran)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return ran;
}

// A state blob around the text: the framework's magic number, the length, the text and a zero.
inline juce::MemoryBlock stateBlobOf(const juce::String& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    out.flush();
    return blob;
}

// A phrase file of 64 KB: the declaration, then nested elements up to the size limit.
inline juce::String deepPhraseText()
{
    const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MELODY>";
    return declaration + repeated("<STEP>", static_cast<int>((tavr::maxPhraseFileBytes - 47) / 6));
}

} // namespace velto_test
