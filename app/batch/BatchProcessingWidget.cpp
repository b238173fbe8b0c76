/*
 * Shows one of three batch mode panels beside a column of radio buttons, and passes abort and
 * settings calls on to the folder and selected-files panels. A mode change, clicked or made
 * through showMode, goes through buttonClicked, which swaps the visible panel and copies the
 * settings that the folder and files panels share from one to the other. The tab component at the
 * end builds the widget when getWidget is first called and keeps it sized to itself.
 */
#include "app/batch/BatchProcessingWidget.h"

namespace quill
{
    namespace
    {
        const int modeRadioGroup = 0x6261;   // "ba"
    }

    // Both panels receive this pointer while the widget is still being constructed. The buttons
    // and modeButtons are declared before them and exist by then; numberedPanel and contentArea do
    // not.
    BatchProcessingWidget::BatchProcessingWidget() : folderPanel (this), filesPanel (this)
    {
        foldersButton.setButtonText (TRANS ("Folders"));
        filesButton.setButtonText (TRANS ("Selected Files"));
        numberedButton.setButtonText (TRANS ("Numbered Files"));
        for (auto* b : modeButtons)
        {
            b->setRadioGroupId (modeRadioGroup);
            b->setClickingTogglesState (true);
            b->addListener (this);
            addAndMakeVisible (b);
        }
        numberedButton.setVisible (false);   // the numbered mode is built but not offered
        // Silent because this widget already listens to the buttons: a notification would run
        // buttonClicked before the panels are added. The visibility set below matches this first
        // mode by hand.
        foldersButton.setToggleState (true, juce::dontSendNotification);

        addAndMakeVisible (folderPanel);
        addChildComponent (filesPanel);
        addChildComponent (numberedPanel);
    }

    BatchProcessingWidget::~BatchProcessingWidget()
    {
        for (auto* b : modeButtons)
            b->removeListener (this);
    }

    bool BatchProcessingWidget::isProcessing() const
    {
        return folderPanel.isRunning() || filesPanel.isRunning();
    }

    void BatchProcessingWidget::abortIfProcessing()
    {
        // The casts give both list elements one type, which the braced list needs.
        for (SimpleBatchProcessingUI* panel : { (SimpleBatchProcessingUI*) &folderPanel, (SimpleBatchProcessingUI*) &filesPanel })
            if (panel->isRunning())
            {
                bool done = false;
                // Calls the panel directly instead of clicking its Abort button, so the control's
                // own reset does not happen and is done here, once the panel reports done.
                panel->abortRequested (&panel->getProgressControl(), done);
                if (done)
                    panel->getProgressControl().reset();
                return;
            }
    }

    void BatchProcessingWidget::loadSettings()
    {
        folderPanel.loadSettings();
        filesPanel.loadSettings();
    }

    void BatchProcessingWidget::saveSettings()
    {
        folderPanel.saveSettings (FolderBasedBatchUI::settingsPrefix);
        filesPanel.saveSettings (FileBasedBatchUI::settingsPrefix);
    }

    // Stops clicks only; showMode still switches while the buttons are disabled.
    void BatchProcessingWidget::disableModeButtons()
    {
        for (auto* b : modeButtons)
            b->setEnabled (false);
    }

    void BatchProcessingWidget::enableModeButtons()
    {
        for (auto* b : modeButtons)
            b->setEnabled (true);
    }

    void BatchProcessingWidget::showMode (int mode)
    {
        // Accepts 0 to 2; other values such as -1 or 3 change nothing.
        if (juce::isPositiveAndBelow (mode, 3))
        {
            // The radio group turns the other buttons off. No click is sent, so the handler is
            // called by hand on the next line.
            modeButtons[(size_t) mode]->setToggleState (true, juce::dontSendNotification);
            buttonClicked (modeButtons[(size_t) mode]);
        }
    }

    void BatchProcessingWidget::buttonClicked (juce::Button* button)
    {
        juce::PropertySet carried;
        if (button == &foldersButton)
        {
            folderPanel.setVisible (true);
            filesPanel.setVisible (false);
            numberedPanel.setVisible (false);
            filesPanel.exportCommonSettings (carried);
            folderPanel.importCommonSettings (carried);
        }
        else if (button == &filesButton)
        {
            filesPanel.setVisible (true);
            folderPanel.setVisible (false);
            numberedPanel.setVisible (false);
            folderPanel.exportCommonSettings (carried);
            filesPanel.importCommonSettings (carried);
        }
        else if (button == &numberedButton)
        {
            numberedPanel.setVisible (true);
            folderPanel.setVisible (false);
            filesPanel.setVisible (false);
        }
    }

    void BatchProcessingWidget::paint (juce::Graphics& g)
    {
        // Empty until the widget is wider than 160 and higher than 10 pixels, so no divider is
        // drawn before a usable layout.
        if (! contentArea.isEmpty())
        {
            g.setColour (juce::Colours::grey);
            g.fillRect (160, 5, 1, juce::jmax (0, getHeight() - 10));
        }
    }

    void BatchProcessingWidget::resized()
    {
        const int w = getWidth(), h = getHeight();
        contentArea = { 160, 5, w - 160, h - 10 };
        // The buttons start at y = 5, 31 and 57, each 21 high with a gap of 5.
        for (int i = 0; i < 3; ++i)
            modeButtons[(size_t) i]->setBounds (5, 5 + 26 * i, 150, 21);
        // Hidden panels get the same bounds too, so a mode change needs no new layout.
        for (auto* panel : std::initializer_list<juce::Component*> { &folderPanel, &filesPanel, &numberedPanel })
            panel->setBounds (162, 7, juce::jmax (0, w - 164), juce::jmax (0, h - 14));
    }

    //==============================================================================
    BatchProcessingWidget& BatchProcessingPanel::getWidget()
    {
        if (widget == nullptr)
        {
            widget = std::make_unique<BatchProcessingWidget>();
            addAndMakeVisible (*widget);
            // The tab may have been laid out before the widget existed, when resized had nothing
            // to size.
            widget->setBounds (getLocalBounds());
        }
        return *widget;
    }

    void BatchProcessingPanel::resized()
    {
        if (widget != nullptr)
            widget->setBounds (getLocalBounds());
    }
}
