/*
 * Keeps the two output toggles, their texts and the callbacks behind them in step. State set from
 * code goes through showReady or setOutputState, which send no notification, so the callbacks
 * answer clicks and not the dialog's own updates. The toggles themselves hold the selection;
 * getSelectedMode reads it back from them.
 */
#include "app/savedialog/ImageOutputSelectorWidget.h"

namespace quill
{
    ImageOutputSelectorWidget::ImageOutputSelectorWidget()
    {
        previewToggle.setName ("previewoutput");
        fullSizeToggle.setName ("fullsizeoutput");
        previewToggle.setButtonText (textFor (preview, false));
        fullSizeToggle.setButtonText (textFor (fullSize, false));

        for (auto* t : { &previewToggle, &fullSizeToggle })
        {
            // JUCE applies a radio group among the children of one parent, so both toggles must
            // stay direct children of this component.
            t->setRadioGroupId (1, juce::dontSendNotification);
            t->setClickingTogglesState (true);
            t->addListener (this);
            addAndMakeVisible (t);
        }
    }

    ImageOutputSelectorWidget::~ImageOutputSelectorWidget()
    {
        previewToggle.removeListener (this);
        fullSizeToggle.removeListener (this);
    }

    juce::String ImageOutputSelectorWidget::textFor (int mode, bool ready)
    {
        // Whole texts, so that a translation can order the words as its language needs.
        if (mode == preview)
            return ready ? TRANS ("Preview image [Ready]") : TRANS ("Preview image [Not rendered]");
        return ready ? TRANS ("Full size image [Ready]") : TRANS ("Full size image [Not rendered]");
    }

    void ImageOutputSelectorWidget::showReady (int mode)
    {
        // Switching both off leaves their texts alone, so a "[Ready]" shown before stays.
        if (mode == none)
        {
            previewToggle.setToggleState (false, juce::dontSendNotification);
            fullSizeToggle.setToggleState (false, juce::dontSendNotification);
            return;
        }

        // Any mode other than none and preview counts as full size here. For preview, its toggle
        // goes on with "Preview image [Ready]", and the other goes off but keeps its text.
        setOutputState (mode, true, true);
        (mode == preview ? fullSizeToggle : previewToggle).setToggleState (false, juce::dontSendNotification);
    }

    void ImageOutputSelectorWidget::setOutputState (int mode, bool on, bool ready)
    {
        auto& toggle = mode == preview ? previewToggle : fullSizeToggle;
        toggle.setButtonText (textFor (mode, ready));
        toggle.setToggleState (on, juce::dontSendNotification);
    }

    int ImageOutputSelectorWidget::getSelectedMode() const
    {
        return previewToggle.getToggleState() ? preview : (fullSizeToggle.getToggleState() ? fullSize : none);
    }

    void ImageOutputSelectorWidget::resized()
    {
        previewToggle.setBounds (0, 5, 170, 21);
        fullSizeToggle.setBounds (175, 5, 170, 21);
    }

    void ImageOutputSelectorWidget::buttonClicked (juce::Button* button)
    {
        // When one toggle goes on, the radio group switches the other off, and JUCE reports that
        // as a click too. Without this test the callback of the output just left would run as
        // well.
        if (! button->getToggleState())
            return;

        // The callbacks are optional; calling an empty std::function would throw.
        if (button == &previewToggle && onPreviewChosen)
            onPreviewChosen();
        else if (button == &fullSizeToggle && onFullSizeChosen)
            onFullSizeChosen();
    }
}
