#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Opens the bytes of a found data file, wherever they lie: on disk or inside the program. */
    class IStreamBuilder : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IStreamBuilder>;

        ~IStreamBuilder() override = default;

        /** A new stream over the bytes, owned by the caller; null when it cannot be opened. */
        virtual std::unique_ptr<juce::InputStream> createInputStream() = 0;
    };

    /** Opens a file on disk for reading. */
    class FileBasedStreamBuilderImpl : public IStreamBuilder
    {
    public:
        explicit FileBasedStreamBuilderImpl (const juce::File& fileToOpen) : file (fileToOpen) {}

        std::unique_ptr<juce::InputStream> createInputStream() override;

        const juce::File& getFile() const noexcept   { return file; }

    private:
        juce::File file;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBasedStreamBuilderImpl)
    };

    /** Reads an embedded resource in place, without copying its bytes. */
    class MemoryBasedStreamBuilderImpl : public IStreamBuilder
    {
    public:
        MemoryBasedStreamBuilderImpl (const void* resourceData, size_t resourceSize)
            : data (resourceData), size (resourceSize) {}

        std::unique_ptr<juce::InputStream> createInputStream() override;

        const void* getData() const noexcept   { return data; }
        size_t getSize() const noexcept        { return size; }

    private:
        const void* data;
        size_t size;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MemoryBasedStreamBuilderImpl)
    };
}
