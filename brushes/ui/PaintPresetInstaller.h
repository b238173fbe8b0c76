#pragma once

#include "shell/dialogs/WaitDialogListener.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** Adds paint presets from outside to the user's library: one ".brushpreset" file or a ZIP
        package of them. Categories that do not exist yet are made with the stored name and id; a
        preset of a known id replaces the old one; a name taken by another preset becomes
        "Name N". Message thread; a package shows "Installing Presets" with "Cancel", and what
        was installed before a cancel stays.
    */
    class PaintPresetInstaller : public WaitDialogListener
    {
    public:
        /** The largest package entry read; larger ones are skipped. */
        static constexpr juce::int64 maxEntryBytes = 4 * 1024 * 1024;

        explicit PaintPresetInstaller (const juce::File& file);

        /** Installs, then saves the library when something was installed (a file that cannot be
            written is named in a warning). */
        void install();
        int getInstalledCount() const noexcept  { return installedCount; }
        /** False when the library's files could not all be written after the install. */
        bool wasSaved() const noexcept          { return saved; }

        /** The dialog's "Cancel": the package stops after the current entry. */
        void abortRequested (bool& handled) override;

    private:
        void installPackage();
        void installElement (const juce::XmlElement& root);

        juce::File file;
        int installedCount = 0;
        bool aborted = false;
        bool saved = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaintPresetInstaller)
    };
}
