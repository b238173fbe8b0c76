#pragma once

#include "base/QuillJuce.h"

/** The named pipes of the bridge between the program and the host plug-in, on FIFOs.

    The class library's named pipe makes its FIFOs world-writable in "/tmp"; the bridge's pipes
    carry the user's images and styles, so they live in a folder only the user can enter
    (the user's runtime folder, getUserRuntimeFolder), their nodes are made
    0600 before the library opens them, and the opening side checks that the nodes belong to the
    user. The class library's pipe of name P uses the nodes P_in (read by its creator) and P_out
    (written by its creator). */
namespace quill::platform
{
    /** Name of the environment variable whose value is appended to the bridge's pipe and lock
        names, so that test programs running side by side never meet. Empty in normal use. */
    inline constexpr const char* bridgeNameSuffixVariable = "QUILLMONT_BRIDGE_SUFFIX";

    /** The suffix of that variable ("" when unset). */
    juce::String getBridgeNameSuffix();

    /** The folder of the bridge's pipes: the user's runtime folder (getUserRuntimeFolder). */
    juce::File getBridgePipeFolder (juce::String& whyNot);

    /** Makes the two nodes of a pipe (base_in, base_out) as 0600 FIFOs, replacing stale ones. */
    bool createPrivateFifos (const juce::File& base, juce::String& whyNot);

    /** Whether both nodes of a pipe exist as FIFOs of this user that nobody else may open. */
    bool arePrivateFifos (const juce::File& base, juce::String& whyNot);

    /** Removes the two nodes of a pipe. */
    void removeFifos (const juce::File& base);

    /** Whether some process has the FIFO open for reading (probed by a non-blocking open for
        writing, which a FIFO without reader refuses). */
    bool fifoHasReader (const juce::File& node);
}

namespace quill::platform
{
    /** Reads and discards whatever waits in a FIFO without blocking (bytes a peer that went away
        left behind, which the next peer must not take for its own). */
    void drainFifo (const juce::File& node);

    /** Writes up to `count` zero bytes into a FIFO without blocking, as far as it has room: wakes a
        reader that waits for the rest of a frame whose writer went away. */
    void flushFifoWithZeros (const juce::File& node, int count);
}
