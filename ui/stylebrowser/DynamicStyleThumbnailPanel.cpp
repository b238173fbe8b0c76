/*
 * Wraps a style thumbnail with a preview and a favourite button that appear after the mouse has
 * rested on the panel. One timer object shared by the panels remembers the hovered one, so
 * entering a panel cancels the hover of the one before. The panel listens to the mouse events of
 * its children as well as its own, and tells them apart by eventComponent. Model notifications are
 * not applied directly but posted to the message thread, where they update the buttons or repaint.
 */
#include "ui/stylebrowser/DynamicStyleThumbnailPanel.h"
#include "ui/stylebrowser/PopupViewer.h"
#include "shell/widgets/ImageButtons.h"
#include "foundation/InterfaceImages.h"

namespace quill
{
    /** The one hover timer of all panels: the panel under the mouse shows its buttons after 750 ms. */
    class DynamicStyleThumbnailPanelTimer : private juce::Timer
    {
    public:
        static DynamicStyleThumbnailPanelTimer& get()
        {
            static DynamicStyleThumbnailPanelTimer timer;
            return timer;
        }

        void hoverPanel (DynamicStyleThumbnailPanel* panel)
        {
            // Moving between the thumbnail and its buttons raises further enter events; ignoring
            // them keeps the countdown going. Entering at 0 ms and crossing to another child at
            // 500 ms still shows the buttons at 750 ms.
            if (panel == currentPanel)
                return;

            stopTimer();

            if (auto* previous = currentPanel)
            {
                // Cleared first, so the release() that cancelHover() makes finds no match and does
                // nothing.
                currentPanel = nullptr;
                previous->cancelHover (false);
            }

            currentPanel = panel;
            startTimer (DynamicStyleThumbnailPanel::hoverDelayMs);
        }

        void release (DynamicStyleThumbnailPanel* panel)
        {
            // A panel that is not the current one must not stop the countdown of another, for
            // instance when it is destroyed.
            if (panel == currentPanel)
            {
                stopTimer();
                currentPanel = nullptr;
            }
        }

        DynamicStyleThumbnailPanel* currentPanel = nullptr;

    private:
        void timerCallback() override
        {
            // currentPanel stays set after the buttons are shown, so later enter events in the
            // same panel do not start the wait again.
            if (currentPanel != nullptr)
                currentPanel->showButtons();

            stopTimer();
        }
    };

    namespace
    {
        std::unique_ptr<juce::Drawable> drawableOf (const char* name)
        {
            auto image = std::make_unique<juce::DrawableImage>();
            image->setImage (loadInterfaceImage (name));
            return image;
        }

        /** An image-raw button: normal, over, down, and one image for the toggled-on states. */
        std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, const char* normal, const char* over,
                                                          const char* down, const char* on)
        {
            auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageRaw);
            auto n = drawableOf (normal), o = drawableOf (over), d = drawableOf (down);
            auto on1 = drawableOf (on), on2 = drawableOf (on), on3 = drawableOf (on);
            // setImages takes copies, so the local drawables may go at the end of the function. No
            // disabled images are given, so a disabled button shows its normal image dimmed.
            button->setImages (n.get(), o.get(), d.get(), nullptr, on1.get(), on2.get(), on3.get(), nullptr);
            button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
            button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
            return button;
        }
    }

    std::unique_ptr<DynamicStyleThumbnailPanel> DynamicStyleThumbnailPanel::createPanel (SimpleGUIThumbnailModel* model,
                                                                                         DynamicStyleThumbnailListener* listener)
    {
        return std::make_unique<DynamicStyleThumbnailPanel> (model, listener);
    }

    DynamicStyleThumbnailPanel::DynamicStyleThumbnailPanel (SimpleGUIThumbnailModel* model, DynamicStyleThumbnailListener* listener)
    {
        thumbnail = std::make_unique<DynamicStyleThumbnail> (model, listener);
        addAndMakeVisible (*thumbnail);
        // The children cover the panel and JUCE does not pass mouse events up to a parent, so the
        // panel has to register with them to see enters, exits and presses.
        thumbnail->addMouseListener (this, false);
        model->addListener (this);

        previewButton = makeButton ("preview", "dummy_button_1.png", "dummy_button1_over.png", "dummy_button1_on.png", "dummy_button1_on.png");
        addChildComponent (*previewButton);
        previewButton->addMouseListener (this, false);
        previewButton->setEnabled (model->getRenderState() == SimpleGUIThumbnailModel::finished);

        // In the favourites folder the button has the same image for every state, so its toggle
        // state makes no visible difference.
        if (model->isFavouritesFolderModel())
            favouriteButton = makeButton ("favourite", "dummy_button2_on.png", "dummy_button2_on.png", "dummy_button2_on.png", "dummy_button2_on.png");
        else
            favouriteButton = makeButton ("favourite", "dummy_button_2.png", "dummy_button2_over.png", "dummy_button2_on.png", "dummy_button2_on.png");

        addChildComponent (*favouriteButton);
        favouriteButton->setClickingTogglesState (true);
        favouriteButton->addListener (this);
        favouriteButton->addMouseListener (this, false);

        if (! model->isFavouritesFolderModel())
            favouriteButton->setToggleState (model->isInFavourites(), juce::dontSendNotification);

        // Must come after the children are created: the size change calls resized(), which
        // dereferences all three.
        setSize (DynamicStyleThumbnail::width, DynamicStyleThumbnail::height);
    }

    DynamicStyleThumbnailPanel::~DynamicStyleThumbnailPanel()
    {
        // The shared timer outlives the panel and would otherwise keep a dangling pointer to it.
        DynamicStyleThumbnailPanelTimer::get().release (this);
        getModel()->removeListener (this);
        favouriteButton->removeListener (this);
    }

    DynamicStyleThumbnailPanel* DynamicStyleThumbnailPanel::getHoveredPanel()
    {
        return DynamicStyleThumbnailPanelTimer::get().currentPanel;
    }

    void DynamicStyleThumbnailPanel::resized()
    {
        thumbnail->setBounds (0, 0, getWidth(), getHeight());
        // At 120 x 155 the buttons start at y 128. Preview covers x 0 to 60 and favourite x 60 to
        // 120, so they share one column and the last one falls outside the panel.
        previewButton->setBounds (0, getHeight() - 27, 61, 27);
        favouriteButton->setBounds (getWidth() - 60, getHeight() - 27, 61, 27);
    }

    void DynamicStyleThumbnailPanel::showButtons()
    {
        getModel()->setFlag (SimpleGUIThumbnailModel::buttonsShown, true);
        previewButton->setVisible (true);
        favouriteButton->setVisible (true);
        thumbnail->repaint();
    }

    void DynamicStyleThumbnailPanel::cancelHover (bool repaintPanel)
    {
        // Released first, so a countdown still running cannot bring the buttons back. They return
        // only after another mouse enter and a full wait.
        DynamicStyleThumbnailPanelTimer::get().release (this);
        getModel()->setFlag (SimpleGUIThumbnailModel::buttonsShown | SimpleGUIThumbnailModel::mouseOver, false);
        previewButton->setVisible (false);
        favouriteButton->setVisible (false);
        thumbnail->repaint();

        if (repaintPanel)
            repaint();
    }

    void DynamicStyleThumbnailPanel::buttonClicked (juce::Button* button)
    {
        if (button != favouriteButton.get())
            return;

        auto* model = getModel();

        // The model decides, not the button, whose toggle state the click has already flipped. In
        // the favourites folder a click can only remove.
        if (model->isFavouritesFolderModel() || model->isInFavourites())
            model->removeFromFavourites();
        else
            model->addToFavourites();

        // Brings the button back in line with the model, whatever the click did to it. No
        // notification is sent, since that would call buttonClicked() again and undo the change.
        favouriteButton->setToggleState (model->isInFavourites(), juce::dontSendNotification);
    }

    void DynamicStyleThumbnailPanel::mouseEnter (const juce::MouseEvent&)
    {
        DynamicStyleThumbnailPanelTimer::get().hoverPanel (this);
        getModel()->setFlag (SimpleGUIThumbnailModel::mouseOver, true);
        repaint();
    }

    void DynamicStyleThumbnailPanel::mouseExit (const juce::MouseEvent& e)
    {
        // An exit also arrives when the mouse moves from the thumbnail onto a button, so the
        // position decides. The outermost pixel counts as outside: for a panel at screen x 100 and
        // 120 wide, x from 101 to 218 keeps the hover.
        if (! getScreenBounds().reduced (1).contains (e.getScreenPosition()))
            cancelHover (true);
    }

    void DynamicStyleThumbnailPanel::mouseDown (const juce::MouseEvent& e)
    {
        if (e.eventComponent == thumbnail.get())
        {
            cancelHover (false);
        }
        else if (e.eventComponent == previewButton.get())
        {
            // Checked here too, because the button's enabled state is updated by a posted message
            // and can lag behind the model. The popup point is the thumbnail's centre: at screen
            // position (300, 200) it is (360, 277).
            if (getModel()->getRenderState() == SimpleGUIThumbnailModel::finished)
                if (auto image = getModel()->getDisplayImage())
                    PopupViewer::showPopup (thumbnail.get(), *image,
                                            { thumbnail->getScreenX() + getWidth() / 2, thumbnail->getScreenY() + thumbnail->getHeight() / 2 });
        }
    }

    void DynamicStyleThumbnailPanel::mouseUp (const juce::MouseEvent& e)
    {
        // JUCE sends the release to the component that was pressed, so the popup closes even when
        // the mouse has left the button.
        if (e.eventComponent == previewButton.get())
            PopupViewer::hidePopup();
    }

    void DynamicStyleThumbnailPanel::postPreviewEnabling()
    {
        juce::Component::SafePointer<DynamicStyleThumbnailPanel> safe (this);
        juce::MessageManager::callAsync ([safe]
        {
            // The render state is read on delivery, not when posting, so after several quick
            // changes the button ends up with the latest one.
            if (safe != nullptr)
                safe->previewButton->setEnabled (safe->getModel()->getRenderState() == SimpleGUIThumbnailModel::finished);
        });
    }

    void DynamicStyleThumbnailPanel::postFavouriteState (bool on)
    {
        juce::Component::SafePointer<DynamicStyleThumbnailPanel> safe (this);
        juce::MessageManager::callAsync ([safe, on]
        {
            // Unlike the render state, the value is the one captured when posting. The favourites
            // folder is skipped, as in the constructor.
            if (safe != nullptr && ! safe->getModel()->isFavouritesFolderModel())
                safe->favouriteButton->setToggleState (on, juce::dontSendNotification);
        });
    }

    void DynamicStyleThumbnailPanel::modelImageChanged (SimpleGUIThumbnailModel*)   { postPreviewEnabling(); }
    void DynamicStyleThumbnailPanel::modelRenderReset (SimpleGUIThumbnailModel*)    { postPreviewEnabling(); }

    void DynamicStyleThumbnailPanel::modelSelectionChanged (SimpleGUIThumbnailModel*)
    {
        juce::Component::SafePointer<DynamicStyleThumbnailPanel> safe (this);
        juce::MessageManager::callAsync ([safe] { if (safe != nullptr) safe->repaint(); });
    }

    void DynamicStyleThumbnailPanel::favouriteAdded (SimpleGUIThumbnailModel*)      { postFavouriteState (true); }
    void DynamicStyleThumbnailPanel::favouriteRemoved (SimpleGUIThumbnailModel*)    { postFavouriteState (false); }
}
