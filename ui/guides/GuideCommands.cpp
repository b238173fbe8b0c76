/*
 * Runs the guide selector as a modal dialog and builds guide objects from its result. The chosen
 * name travels through the name parameter, first as the suggestion and then as the answer, and a
 * successful creation also stores it for getLastGuideName.
 */
#include "ui/guides/GuideCommands.h"
#include "ui/guides/CompGuideSelector.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "filters/guides/GuideList.h"
#include "foundation/DialogService.h"

namespace quill
{
    namespace
    {
        /** The last name chosen for a new guide; the add command runs on the message thread. */
        juce::String& lastGuideName()
        {
            static juce::String name;
            return name;
        }
    }

    bool runGuideSelector (juce::String& name, bool showApply)
    {
        CompGuideSelector selector (name, showApply);
        selector.setSize (guideSelectorWidth, guideSelectorHeight);

        if (name.isNotEmpty())
            selector.setSelection (findGuide (name));

        juce::DialogWindow::LaunchOptions options;
        // The selector is a local object, so the dialog must not delete it; it is read again after
        // the dialog has closed.
        options.content.setNonOwned (&selector);
        options.dialogTitle = TRANS ("Compositing Guide Selector");
        options.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;   // the same frame with or without a window manager
        options.resizable = false;

        if (getDialogService().runModalDialog (options) != 1 || selector.getSelection() == nullptr)
            return false;

        name = selector.getSelection()->getName();
        return true;
    }

    CompositingGuideObject::Ptr createCompositingGuideObject (const juce::String& initialName)
    {
        auto name = initialName;

        if (! runGuideSelector (name, false))
            return nullptr;

        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        guide->declarePropertiesNow();

        // The guide object may have no guide source; it still gets its name then.
        if (auto* source = guide->getGuideSource())
            source->setGuide (name);

        guide->setName (name);
        guide->invalidateSource();
        lastGuideName() = name;
        return guide;
    }

    juce::String getLastGuideName()
    {
        return lastGuideName();
    }

    bool GuideSelectorInstallation::runGuideSelector (juce::String& name, bool showApply)
    {
        // The quill:: prefix is needed: without it the call would find this member function and
        // recurse without end.
        return quill::runGuideSelector (name, showApply);
    }
}
