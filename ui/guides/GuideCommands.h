#pragma once

#include "document/CompositingGuideObject.h"
#include "filters/guides/GuideSelectorService.h"

namespace quill
{
    /** The size of the selector dialog's content. */
    inline constexpr int guideSelectorWidth = 612, guideSelectorHeight = 474;

    /** Runs the "Compositing Guide Selector" modally over the main window, the guide of `name`
        chosen first. True with the chosen guide's name in `name` on "OK"; false (name untouched)
        on "Cancel", on closing and on "OK" while no guide is chosen. */
    bool runGuideSelector (juce::String& name, bool showApply);

    /** Asks for a guide with the selector (the one of `initialName` chosen first) and makes a new
        guide object showing it, named after it; the name becomes the last chosen one. Null, and
        nothing made, when the user cancels. The caller adds the object to its variation. */
    CompositingGuideObject::Ptr createCompositingGuideObject (const juce::String& initialName);

    /** The guide last chosen for a new guide object (empty at start). */
    juce::String getLastGuideName();

    //==============================================================================
    /** The selector as the guide filters reach it, installed for the lifetime of this object
        (by the main window, which the dialog is centred on). */
    class GuideSelectorInstallation : public IGuideSelector
    {
    public:
        GuideSelectorInstallation() = default;

        bool runGuideSelector (juce::String& name, bool showApply) override;

    private:
        GuideSelectorService::Scoped installation { *this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuideSelectorInstallation)
    };
}
