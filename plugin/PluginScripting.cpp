// The style of the last run, kept for the host's repeat-last-filter command and its scripts.
#include "plugin/PhotoshopPlugin.h"
#include "core/Log.h"

namespace quill::plugin
{
    using namespace bridge;

    namespace
    {
        // Writing and reading share these keys; changing one would make descriptors already stored
        // in the host's scripts unreadable.
        constexpr HostKey keyLastFilter = hostKey ("lstf"), keyDataSize = hostKey ("dats"), keyTextSize = hostKey ("dcms");

        /** The block: int32 text length, int32 n, n bytes. */
        juce::MemoryBlock makeBlock (int32 textLength, const void* bytes, size_t n)
        {
            juce::MemoryOutputStream out;
            // MemoryOutputStream writes integers in little-endian order, which is how
            // readLastFilterData() decodes them. A 500-character text compressed to 120 bytes
            // gives a block of 128.
            out.writeInt (textLength);
            out.writeInt ((int) n);
            out.write (bytes, n);
            return out.getMemoryBlock();
        }
    }

    // Looks in two places: the scripting descriptor first, then the parameters handle. origin
    // becomes 0 for the descriptor and is 1 otherwise, also when nothing is found and the block is
    // empty.
    juce::MemoryBlock PhotoshopPlugin::readLastFilterData (uint8_t& origin)
    {
        origin = 1;
        auto* dp = record->descriptorParameters;
        if (dp != nullptr && dp->playInfo == 0 && dp->readDescriptorProcs != nullptr && dp->descriptor != nullptr)
        {
            auto* procs = dp->readDescriptorProcs;
            // The list of wanted keys ends with a zero.
            const HostKey keys[] = { keyDataSize, keyTextSize, keyLastFilter, 0 };
            int32_t dataSize = 0, textSize = 0;
            juce::MemoryBlock decoded;
            if (void* token = procs->openReadDescriptorProc (dp->descriptor, keys))
            {
                HostKey key = 0;
                uint32_t type = 0;
                int32_t flags = 0;
                // The keys may come in any order, so the values are collected in locals and joined
                // only after the loop.
                while (procs->getKeyProc (token, &key, &type, &flags) != 0)
                {
                    if (key == keyDataSize)
                        procs->getIntegerProc (token, &dataSize);
                    else if (key == keyTextSize)
                        procs->getIntegerProc (token, &textSize);
                    else if (key == keyLastFilter)
                    {
                        HostHandle text = nullptr;
                        if (procs->getTextProc (token, &text) == 0 && text != nullptr && record->handleProcs != nullptr)
                        {
                            auto* hp = record->handleProcs;
                            const int size = hp->getSizeProc (text);
                            if (const char* chars = hp->lockProc (text, 0))
                            {
                                decoded.reset();
                                // The handle's size is passed along because its text need not end
                                // with a zero byte.
                                decoded.fromBase64Encoding (juce::String::fromUTF8 (chars, size));
                                hp->unlockProc (text);
                            }
                            // The text handle is ours once getTextProc has delivered it, so it is
                            // released even when it could not be locked.
                            hp->disposeProc (text);
                        }
                    }
                }
                procs->closeReadDescriptorProc (token);
                if (record->handleProcs != nullptr && record->handleProcs->disposeProc != nullptr)
                    record->handleProcs->disposeProc (dp->descriptor);
                // The descriptor is used up: without the null, a later read would open a freed
                // handle and storeStyleData() would dispose of it a second time.
                dp->descriptor = nullptr;
                origin = 0;
                // The stored size is limited to what was really decoded: 500 claimed with 300
                // bytes present gives 300, and a negative size gives 0.
                const auto n = (size_t) juce::jlimit (0, (int) decoded.getSize(), (int) dataSize);
                return makeBlock (textSize, decoded.getData(), n);
            }
        }

        if (record->parameters != nullptr && record->handleProcs != nullptr)
        {
            auto* hp = record->handleProcs;
            const int held = hp->getSizeProc (record->parameters);
            // Eight bytes are the two integers of the header; a handle of 20 bytes can therefore
            // hold 12 data bytes at most.
            if (held >= 8)
                if (const char* bytes = hp->lockProc (record->parameters, 0))
                {
                    const auto textLength = (int32) juce::ByteOrder::littleEndianInt (bytes);
                    // Only as far as the handle holds, whatever its n says.
                    const int n = juce::jlimit (0, held - 8, (int) juce::ByteOrder::littleEndianInt (bytes + 4));
                    // Copied while the handle is still locked, as the pointer is good only until
                    // the unlock.
                    auto block = makeBlock (textLength, bytes + 8, (size_t) n);
                    hp->unlockProc (record->parameters);
                    return block;
                }
        }
        return {};
    }

    // Stores the style twice, in a new descriptor for scripts and in the parameters handle for the
    // repeat command. Without a preceding parameters call or without handle procs it leaves both
    // as they were.
    void PhotoshopPlugin::storeStyleData (const PipeStyleData& style)
    {
        if (! parametersCalled)
            return;
        auto* hp = record->handleProcs;
        if (hp == nullptr)
            return;
        const int n = (int) style.compressed.getSize();

        auto* dp = record->descriptorParameters;
        if (dp != nullptr && dp->writeDescriptorProcs != nullptr)
        {
            auto* procs = dp->writeDescriptorProcs;
            if (void* token = procs->openWriteDescriptorProc())
            {
                procs->putIntegerProc (token, keyDataSize, n);
                procs->putIntegerProc (token, keyTextSize, style.textLength);
                // This is JUCE's own text form, which begins with the byte count and a dot, not
                // standard Base64; only fromBase64Encoding() of the same class reads it back.
                const auto text = style.compressed.toBase64Encoding();
                HostHandle handle = hp->newProc ((int32_t) text.getNumBytesAsUTF8());
                if (char* chars = handle != nullptr ? hp->lockProc (handle, 0) : nullptr)
                {
                    std::memcpy (chars, text.toRawUTF8(), text.getNumBytesAsUTF8());
                    hp->unlockProc (handle);
                    // The handle passes to the host here and must not be disposed of afterwards.
                    procs->putTextProc (token, keyLastFilter, handle);
                }
                // The old descriptor goes first, because closing the token puts the new one into
                // the same field.
                if (dp->descriptor != nullptr)
                    hp->disposeProc (dp->descriptor);
                dp->descriptor = nullptr;
                procs->closeWriteDescriptorProc (token, &dp->descriptor);
                dp->recordInfo = 2;
            }
        }

        const auto block = makeBlock (style.textLength, style.compressed.getData(), (size_t) n);
        // An existing handle is resized and kept, so the host's own reference to it stays valid.
        if (record->parameters == nullptr)
            record->parameters = hp->newProc ((int32_t) block.getSize());
        else
            hp->setSizeProc (record->parameters, (int32_t) block.getSize());
        // Tested again because newProc may have failed to deliver a handle.
        if (record->parameters != nullptr)
            if (char* bytes = hp->lockProc (record->parameters, 0))
            {
                std::memcpy (bytes, block.getData(), block.getSize());
                hp->unlockProc (record->parameters);
            }
    }
}
