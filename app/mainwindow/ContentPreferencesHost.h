#pragma once

#include "app/preferences/PreferencesHost.h"

namespace quill
{
    class QuillContentComponent;

    /** What the preferences pages reach of the main window while its Preferences command runs:
        the quick-start guide in the viewport frame and the object resize dialog (when installed)
        for the canvas size. The rest answers from the settings as the base does. */
    class ContentPreferencesHost : public IPreferencesHost
    {
    public:
        explicit ContentPreferencesHost (QuillContentComponent& content) noexcept  : owner (content) {}

        /** The standard layout's viewport frame shows the guide; the simple layout has none. */
        void showQuickStartGuide() override;

        /** The object resize dialog on a size of no object; false without a dialog. */
        bool runSizeDialog (SizeSpec& size) override;

    private:
        QuillContentComponent& owner;

        JUCE_DECLARE_NON_COPYABLE (ContentPreferencesHost)
    };
}
