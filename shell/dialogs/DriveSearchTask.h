#pragma once

#include "base/QuillJuce.h"
#include <atomic>
#include <functional>

namespace quill
{
    /** Searches every drive for a file under a progress window ("Please wait while searching on
        all drives...", with a Cancel button; the thread gets 10000 ms to stop after a cancel).

        The drives are the mounted file systems, pseudo file systems (proc, sysfs, tmpfs, cgroup and
        the like) left out. Below each root every folder is visited, depth first; the root itself is
        not checked. Symbolic links are never followed, and a walk never descends into another
        file system (that one is walked as its own root), so loops and pseudo trees are not met.
        A folder holds the file when it has an entry of that name, compared ignoring case.
    */
    class DriveSearchTask : public juce::ThreadWithProgressWindow
    {
    public:
        /** Searches the mounted file systems for the name's file-name part. */
        explicit DriveSearchTask (const juce::String& name);

        /** Searches the given roots instead. */
        DriveSearchTask (const juce::String& name, const juce::StringArray& roots);

        ~DriveSearchTask() override;

        /** The file found, or a null File. */
        juce::File getFoundFile() const;

        void run() override;

        //==============================================================================
        /** The walk itself: false from `shouldStop` ends it; `progress` receives n / d per folder. */
        static juce::File searchRoots (const juce::String& name, const juce::StringArray& roots,
                                       const std::function<bool()>& shouldStop,
                                       const std::function<void (double)>& progress);

        /** The mount points to search, in the table's order, from the text of /proc/mounts. */
        static juce::StringArray getSearchRootsFromMountTable (const juce::String& mountTableText);

        /** The mount points of this machine (from /proc/mounts; "/" when it cannot be read). */
        static juce::StringArray getMountedFileSystems();

    private:
        struct ProgressForwarder;

        juce::String name;
        juce::StringArray roots;
        mutable juce::CriticalSection resultLock;
        juce::File found;
        std::atomic<double> latestProgress { 0.0 };
        std::unique_ptr<ProgressForwarder> forwarder;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveSearchTask)
    };
}
