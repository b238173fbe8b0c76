/*
 * Draws one style cell from its model and turns clicks into two listener calls, first the
 * selection and then, after a short one-shot timer, the activation. The listener may claim the
 * selection, in which case the model is left alone and no activation follows from that click.
 * Model changes come back as repaints posted to the message thread.
 */
#include "ui/stylebrowser/DynamicStyleThumbnail.h"
#include "foundation/InterfaceImages.h"

namespace quill
{
    DynamicStyleThumbnail::DynamicStyleThumbnail (SimpleGUIThumbnailModel* m, DynamicStyleThumbnailListener* l)
        : model (m), listener (l)
    {
        setSize (width, height);
        model->addListener (this);
    }

    DynamicStyleThumbnail::~DynamicStyleThumbnail()
    {
        stopTimer();
        model->removeListener (this);
    }

    bool DynamicStyleThumbnail::selectAndTell()
    {
        bool handled = false;

        // Without a listener handled stays false, so select() still marks the model as selected.
        if (listener != nullptr)
            listener->thumbnailClicked (this, handled);

        if (! handled)
        {
            model->setSelected (true);
            repaint();
        }

        return handled;
    }

    void DynamicStyleThumbnail::select()
    {
        selectAndTell();
    }

    void DynamicStyleThumbnail::click()
    {
        if (listener == nullptr)
            return;

        // Starting a running timer restarts it, so a second click within the 25 ms still leads to
        // a single activation.
        if (! selectAndTell())
            startTimer (applyDelayMs);
    }

    void DynamicStyleThumbnail::mouseDown (const juce::MouseEvent&)
    {
        click();
    }

    void DynamicStyleThumbnail::timerCallback()
    {
        stopTimer();

        if (listener != nullptr)
            listener->thumbnailActivated (this);
    }

    void DynamicStyleThumbnail::postRepaint()
    {
        // The cell may be deleted before the message is delivered; the SafePointer is then null
        // and the repaint is dropped.
        juce::Component::SafePointer<DynamicStyleThumbnail> safe (this);
        juce::MessageManager::callAsync ([safe] { if (safe != nullptr) safe->repaint(); });
    }

    void DynamicStyleThumbnail::modelImageChanged (SimpleGUIThumbnailModel*)      { postRepaint(); }
    void DynamicStyleThumbnail::modelSelectionChanged (SimpleGUIThumbnailModel*)  { postRepaint(); }

    void DynamicStyleThumbnail::paint (juce::Graphics& g)
    {
        const int flags = model->getFlags();
        // Selected wins over hover, and shown buttons count as hover even when the mouseOver flag
        // is off.
        const char* background = (flags & SimpleGUIThumbnailModel::selected) != 0 ? "dummy_thumb_bgnd_on.png"
                               : (flags & (SimpleGUIThumbnailModel::buttonsShown | SimpleGUIThumbnailModel::mouseOver)) != 0 ? "dummy_thumb_bgnd_hover.png"
                               : "dummy_thumb_bgnd.png";
        g.drawImageAt (loadInterfaceImage (background), 0, 0);

        if (auto image = model->getDisplayImage())
            g.drawImageWithin (image->getImage(), 0, 35, 120, 120, juce::RectanglePlacement::centred);

        g.setColour (juce::Colours::black);
        g.setFont (10.0f);
        g.drawFittedText (model->getCaption(), 0, 0, getWidth(), 35, juce::Justification::centred, 2, 0.7f);
    }
}
