/*
 * Draws the title strip of a property container and turns clicks on it into expanding, bypassing
 * and locking. setExpanded asks the target set first, then switches the preset viewer and drives
 * the container, which tells the page. refresh pulls the lock state from the target and creates,
 * rebuilds or drops the preset viewer; its result tells the container whether the strip may need
 * another height. getHeightForWidth also stores the height it computes, and the container compares
 * that stored value with a fresh one, so the call has a side effect that matters.
 */
#include "ui/properties/PropertiesHeader.h"
#include "graph/editing/ICanAcceptPresets.h"
#include "document/undo/FilterBypassAction.h"
#include "foundation/InterfaceImages.h"
#include "graph/result/ResultFilter.h"
#include "model/ILockablePropertyGroup.h"
#include "model/ProjectStateSaver.h"
#include "shell/widgets/ImageButtons.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/IPropertyContainerPage.h"
#include "ui/properties/PropertyWrappers.h"

namespace quill
{
    namespace
    {
        const juce::Colour grey (0xFF808080), darkGrey (0xFF555555);

        /** The triangles and eyes, shared by every header once loaded. */
        struct HeaderImages
        {
            HeaderImages()
            {
                down.setImage (loadInterfaceImage ("toggletriangledown.png"));
                up.setImage (loadInterfaceImage ("toggletriangleup.png"));
                eyeClosed = loadInterfaceImage ("icon eye closed.png");
                eyeOpen = loadInterfaceImage ("icon eye open.png");
            }
            juce::DrawableImage down, up;
            juce::Image eyeClosed, eyeOpen;
        };

        HeaderImages& images()
        {
            // Loaded on the first call, when a header is built, rather than at static
            // initialisation; the images then last for the rest of the run.
            static HeaderImages shared;
            return shared;
        }

        std::unique_ptr<juce::DrawableButton> makeLockButton (const juce::String& stem, const juce::String& name,
                                                              const juce::String& tip, juce::Button::Listener* listener)
        {
            // One stem names three files: "prop_group_lock_open" gives prop_group_lock_open.png,
            // prop_group_lock_open_hover.png and prop_group_lock_open_on.png.
            auto b = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                         loadInterfaceImage (stem + "_on.png"), listener, name, tip, false,
                                         juce::DrawableButton::ImageRaw, 1.0f);
            b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            return b;
        }
    }

    PropertiesHeader::PropertiesHeader (const juce::String& name, PropertyContainer* c)
        : juce::Component (name), container (c)
    {
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        title.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        title.setColour (juce::Label::textColourId, darkGrey);
        // The label lets clicks through to the strip, so mouseDoubleClick below receives them and
        // tests the label's bounds.
        title.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (title);

        toggle = std::make_unique<juce::DrawableButton> ("containertoggle", juce::DrawableButton::ImageRaw);
        // The button makes its own copies of the drawables, so one shared pair serves all headers.
        toggle->setImages (&images().up);
        toggle->setTooltip (TRANS ("Toggle the property container"));
        toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        toggle->addListener (this);
        addAndMakeVisible (*toggle);

        lockButton = makeLockButton ("prop_group_lock_open", "Lock the properties", TRANS ("Lock the Properties"), this);
        unlockButton = makeLockButton ("prop_group_lock_closed", "Unlock the properties", TRANS ("Unlock the Properties"), this);
        // Both start hidden; refresh shows the one that fits the lock state, and neither for a set
        // that cannot be locked.
        addChildComponent (*lockButton);
        addChildComponent (*unlockButton);

        eye.setImage (images().eyeOpen);
        eye.setImagePlacement (juce::RectanglePlacement::centred);
        eye.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Clicks fall through to the strip's mouseDown, which checks the eye before it reports a
        // click on the container.
        eye.setInterceptsMouseClicks (false, false);
        addChildComponent (eye);
    }

    PropertiesHeader::~PropertiesHeader() = default;

    bool PropertiesHeader::highlighting() const
    {
        auto* page = container != nullptr ? container->getPage() : nullptr;
        // Without a page the strip highlights as if a page had asked for it.
        return page == nullptr || page->isHighlightActiveContainer();
    }

    juce::Colour PropertiesHeader::getBackgroundColour() const
    {
        // An inactive strip gets half-transparent white over the grey, so 0x80 per channel becomes
        // roughly 0xC0.
        return highlighting() && active ? grey : grey.overlaidWith (juce::Colours::white.withAlpha (0.5f));
    }

    juce::Colour PropertiesHeader::getTitleColour (bool flag) const
    {
        return highlighting() && flag ? juce::Colours::black : darkGrey;
    }

    void PropertiesHeader::setTitle (const juce::String& text, bool isActive)
    {
        title.setText (text, juce::dontSendNotification);
        setActiveLook (isActive);
    }

    void PropertiesHeader::setActiveLook (bool isActive)
    {
        active = isActive;
        title.setColour (juce::Label::textColourId, getTitleColour (active));
        repaint();
    }

    bool PropertiesHeader::setExpanded (bool expanded)
    {
        // Without a target nothing can refuse. A refusal leaves the triangle, the viewer and the
        // rows as they were.
        auto* set = container != nullptr ? container->getTarget() : nullptr;
        if (set != nullptr && ! (expanded ? set->canExpand() : set->canCollapse()))
            return false;

        // The viewer goes first: container->setExpanded reports a height change to the page, and
        // getHeightForWidth counts the viewer only while it is visible.
        if (presetViewer != nullptr)
            presetViewer->setVisible (expanded);
        if (container != nullptr)
            container->setExpanded (expanded);
        toggle->setImages (expanded ? &images().up : &images().down);
        title.setColour (juce::Label::textColourId, getTitleColour (expanded));
        repaint();
        return true;
    }

    void PropertiesHeader::toggleExpanded()
    {
        setExpanded (container == nullptr || ! container->isExpanded());
    }

    void PropertiesHeader::setToggleVisible (bool visible)
    {
        toggle->setVisible (visible);
    }

    void PropertiesHeader::setBypassState (int state)
    {
        bypassState = state;
        eye.setVisible (state != 0);
        eye.setImage (state == 1 ? images().eyeClosed : images().eyeOpen);
        // The lock buttons move left to make room for the eye, so the strip is laid out again.
        resized();
    }

    void PropertiesHeader::toggleBypass()
    {
        if (bypassState == 0 || container == nullptr)
            return;

        setBypassState (bypassState == 1 ? 2 : 1);
        auto* set = container->getTarget();
        // A result filter or a wrapped layer is shown and hidden through its "Visible" row, so the
        // change takes the same path as a click on that row, inside one saver. This is tested
        // before GenericFilter, whose bypass is a different switch.
        if (dynamic_cast<ResultFilter*> (set) != nullptr || dynamic_cast<PropertySetWrapper*> (set) != nullptr)
        {
            ProjectStateSaver saver ("Change visibility");
            container->clickToggleRow ("Visible", bypassState == 2);
        }
        else if (auto* filter = dynamic_cast<GenericFilter*> (set))
        {
            // Holds the filter for the length of the toggle. The container then reads the state
            // back, which corrects the eye if the toggle did not take.
            const GenericFilter::Ptr keep (filter);
            FilterBypassAction::toggle (*filter);
            container->refreshBypassState();
        }
    }

    bool PropertiesHeader::refresh()
    {
        auto* set = container != nullptr ? container->getTarget() : nullptr;
        if (auto* lockable = dynamic_cast<ILockablePropertyGroup*> (set))
        {
            lockButton->setVisible (! lockable->isLocked());
            unlockButton->setVisible (lockable->isLocked());
            container->setRowsEnabled (! lockable->isLocked());
        }
        else
        {
            lockButton->setVisible (false);
            unlockButton->setVisible (false);
        }

        // Only styles carry presets; any other set leaves a viewer as it is.
        auto* acceptor = dynamic_cast<ICanAcceptPresets*> (set);
        if (acceptor == nullptr || ! acceptor->canAcceptPresets())
            return false;

        // The container cannot be null from here on, because acceptor was cast from its target.
        const int width = container->getWidth();

        if (presetModel != nullptr)
        {
            presetModel->refreshPresets();

            if (presetModel->isEmpty())
            {
                // The viewer refers to the model, so it goes first. The result is still true, as
                // the strip has become shorter.
                presetViewer.reset();
                presetModel = nullptr;
            }
            else if (presetViewer != nullptr)
            {
                presetViewer->rebuildThumbnails();
                presetViewer->setSize (width, presetViewer->getHeightForWidth (width));
                presetViewer->layoutThumbnails (width);
            }

            return true;
        }

        presetModel = PropertyContainerPresetModel::createForItem (set->getAppliedPresetOrStyleId());

        // No model means no viewer; presetModel stays null, so the next refresh tries again.
        if (presetModel == nullptr)
            return false;

        presetViewer = std::make_unique<PropertyContainerPresetViewer> (*presetModel, container);
        presetViewer->setBounds (0, titleHeight, getWidth(), presetViewer->getHeightForWidth (width));
        addChildComponent (*presetViewer);
        // A viewer made while the container is collapsed must stay hidden, or it would add to the
        // strip's height.
        presetViewer->setVisible (container->isExpanded());
        presetViewer->rebuildThumbnails();
        presetViewer->layoutThumbnails (presetViewer->getWidth());
        repaint();
        return true;
    }

    int PropertiesHeader::getPresetViewerRows() const
    {
        return presetViewer != nullptr && presetViewer->isVisible() ? presetViewer->getRows() : 0;
    }

    int PropertiesHeader::getHeightForWidth (int width)
    {
        height = titleHeight;

        // A width of 0 stands for the present one, which lets callers measure the strip as it is.
        if (presetViewer != nullptr && presetViewer->isVisible())
            height += presetViewer->getHeightForWidth (width != 0 ? width : getWidth());

        return height;
    }

    void PropertiesHeader::paint (juce::Graphics& g)
    {
        g.fillAll (getBackgroundColour());
        g.setColour (grey.withAlpha (0.7f));
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }

    void PropertiesHeader::resized()
    {
        const int w = getWidth();
        if (w == 0)
            return;
        // At a width of 200 the title covers 0 to 182 and the triangle 186 to 196. With the eye at
        // 162 to 182 the locks start at 148, without it at 172. Both locks use the same place
        // because only one is shown at a time.
        title.setBounds (0, 0, w - 18, titleHeight);
        toggle->setBounds (w - 14, 5, 10, 10);
        int x = w - 28;
        if (eye.isVisible())
        {
            eye.setBounds (w - 38, 4, 20, 11);
            x = w - 52;
        }
        lockButton->setBounds (x, 5, 11, 21);
        unlockButton->setBounds (x, 5, 11, 21);
        if (presetViewer != nullptr && presetViewer->isVisible())
            presetViewer->setBounds (0, titleHeight, w, getHeight() - titleHeight);
    }

    void PropertiesHeader::mouseDown (const juce::MouseEvent& e)
    {
        // A click on the eye ends here: it switches the bypass and is not passed to the page as a
        // click on the container.
        if (eye.isVisible() && eye.getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        {
            toggleBypass();
            return;
        }
        if (container != nullptr && container->getPage() != nullptr)
            container->getPage()->notifyContainerClicked (container);
    }

    void PropertiesHeader::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // The title's bounds run beneath the eye, so the eye's area is left out; otherwise two
        // quick clicks on the eye would also toggle the container.
        if (title.getBounds().contains (e.getEventRelativeTo (this).getPosition())
             && ! (eye.isVisible() && eye.getBounds().contains (e.getEventRelativeTo (this).getPosition())))
            toggleExpanded();
    }

    void PropertiesHeader::buttonClicked (juce::Button* b)
    {
        if (b == toggle.get())
        {
            toggleExpanded();
            return;
        }

        auto* lockable = dynamic_cast<ILockablePropertyGroup*> (container != nullptr ? container->getTarget() : nullptr);
        if (lockable == nullptr)
            return;
        // The clicked button names the wanted state. The pair then swaps and the rows follow, just
        // as refresh would set them.
        const bool lock = b == lockButton.get();
        lockable->setLocked (lock);
        lockButton->setVisible (! lock);
        unlockButton->setVisible (lock);
        container->setRowsEnabled (! lock);
    }
}
