/*
 * Supplies the behaviour the dialog's pages share. A resize first insets the content area and then
 * calls the page's layoutContent, which can rely on the new size. A tab change shows the page's
 * explanation before the page itself is told.
 */
#include "ui/publish/PublishStyleTab.h"
#include "ui/publish/PublishStyleDialog.h"

namespace quill
{
    PublishStyleTab::PublishStyleTab (PublishStyleDialog& owner) : dialog (owner)
    {
        addAndMakeVisible (contentArea);
    }

    PublishStyleTab::~PublishStyleTab() = default;

    void PublishStyleTab::resized()
    {
        contentArea.setBounds (getLocalBounds().reduced (5));
        layoutContent();
    }

    //==============================================================================
    PublishStyleTabControl::PublishStyleTabControl (PublishStyleDialog& owner)
        : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), dialog (owner)
    {
    }

    void PublishStyleTabControl::currentTabChanged (int index, const juce::String&)
    {
        // An index without a page, such as -1 for no tab, gives null, and the change is ignored.
        if (auto* tab = dynamic_cast<PublishStyleTab*> (getTabContentComponent (index)))
        {
            dialog.showExplanation (tab->getExplanationText());
            tab->tabSelected();
        }
    }

    //==============================================================================
    CommittingTextEditor::CommittingTextEditor (const juce::String& name) : juce::TextEditor (name)
    {
        addListener (this);
    }
}
