/*
 * Shows the details and picture of a selected style, or the number of styles in a selected
 * category. showItem() is the entry point and chooses between an empty note, a style and a
 * category. A picture that is not at hand is requested and comes back through thumbnailLoaded(),
 * possibly on another thread and after the selection has changed. Two numbers guarded by
 * requestLock sort out late arrivals: pendingSerial names the request still awaited,
 * shownGeneration the selection a posted picture was meant for. The viewer itself is updated on
 * the message thread.
 */
#include "ui/stylebrowser/StyleInfoWidget.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleItemInfo.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "shell/widgets/ImageButtons.h"
#include "foundation/InterfaceImages.h"
#include "platform/UrlLauncher.h"
#include "core/AppFlags.h"

namespace quill
{
    // A node with an item passes this visitor on to the item; one without counts as a category.
    // The start node is left out, so a category without sub-categories gives 0.
    void ComputeContentInfoOnCategory::visitNode (CategoryTreeItem* node)
    {
        if (node == nullptr)
            return;
        if (auto* item = node->getItem())
            item->accept (*this);
        else if (node != start)
            ++categories;
    }

    //==============================================================================
    namespace
    {
        std::unique_ptr<juce::DrawableButton> makeIcon (const char* file, const char* text)
        {
            const auto image = loadInterfaceImage (file);
            return createImageButton (image, image, nullptr, TRANS (text), TRANS (text), false,
                                      juce::DrawableButton::ImageRaw, 0.7f);
        }

        const juce::Colour textColour = juce::Colours::darkgrey.withAlpha (0.7f);
    }

    StyleInfoWidget::StyleInfoWidget()
    {
        titleLabel.setText (TRANS ("Style Info"), juce::dontSendNotification);
        titleLabel.setJustificationType (juce::Justification::centredLeft);

        utilityIcon = makeIcon ("icon Algorithmic N.png", "Utility filter, cannot be dropped onto a layer");
        // Ordered from fast to slow, because showItemInfo() picks by position: timeClass 2 is the
        // first row, 6 the last.
        static const char* const timeFiles[5][2] = {
            { "icon-Time-very-fast.png", "Very Short Processing Time" }, { "icon-Time-fast.png", "Short Processing Time" },
            { "icon-Time-medium.png", "Average Processing Time" }, { "icon-Time-slow.png", "Long Processing Time" },
            { "icon-Time-very-slow.png", "Very Long Processing Time" } };
        for (int i = 0; i < 5; ++i)
            timeIcons[i] = makeIcon (timeFiles[i][0], timeFiles[i][1]);

        for (auto* label : { &linkLabel, &nameLabel, &authorLabel, &descriptionLabel })
            label->setJustificationType (juce::Justification::centred);
        noItemLabel.setText (TRANS (noItemText), juce::dontSendNotification);
        noItemLabel.setJustificationType (juce::Justification::centred);

        nameLabel.setFont (nameLabel.getFont().withHeight (nameLabel.getFont().getHeight() * 1.5f));
        authorLabel.setFont (authorLabel.getFont().withHeight (authorLabel.getFont().getHeight() * 1.2f));
        for (auto* label : { &nameLabel, &authorLabel, &descriptionLabel })
            label->setColour (juce::Label::textColourId, textColour);
        linkLabel.setColour (juce::Label::textColourId, juce::Colours::darkblue.withAlpha (0.7f));
        // Sends the link's mouse events to this widget's own mouse methods, which therefore test
        // eventComponent.
        linkLabel.addMouseListener (this, false);

        addAndMakeVisible (titleLabel);
        addAndMakeVisible (imageFrame);
        addChildComponent (*utilityIcon);
        for (auto& icon : timeIcons)
            addChildComponent (*icon);
        addAndMakeVisible (linkLabel);
        addAndMakeVisible (nameLabel);
        addAndMakeVisible (authorLabel);
        addAndMakeVisible (descriptionLabel);
        addAndMakeVisible (noItemLabel);
    }

    // A request under way has this widget as its receiver, so it is cancelled while the members it
    // would touch still exist.
    StyleInfoWidget::~StyleInfoWidget()
    {
        linkLabel.removeMouseListener (this);
        cancelPendingRequest();
    }

    bool StyleInfoWidget::isRequestPending() const
    {
        const juce::ScopedLock sl (requestLock);
        return pendingSerial != 0;
    }

    void StyleInfoWidget::cancelPendingRequest()
    {
        juce::uint64 serial = 0;
        {
            const juce::ScopedLock sl (requestLock);
            // Serial 0 stands for no request. Clearing the field under the lock means that a
            // delivery arriving from now on finds no match in thumbnailLoaded() and is dropped,
            // and that a second cancel does nothing.
            std::swap (serial, pendingSerial);
        }
        // Outside the lock: a delivery in flight takes it before the cancel can end.
        if (serial != 0)
            ThumbnailRequest::cancelIfAlive (serial);
    }

    //==============================================================================
    void StyleInfoWidget::setPartsVisible (bool show)
    {
        imageFrame.setVisible (show);
        utilityIcon->setVisible (show);
        for (auto& icon : timeIcons)
            icon->setVisible (show);
        for (auto* label : { &linkLabel, &nameLabel, &authorLabel, &descriptionLabel })
            label->setVisible (show);
    }

    void StyleInfoWidget::showItem (CategoryTreeItem* node)
    {
        {
            // Outdates pictures posted for the previous selection; showImage() compares the number
            // before showing one. It also reads it off the message thread, hence the lock.
            const juce::ScopedLock sl (requestLock);
            ++shownGeneration;
        }
        if (node == nullptr)
        {
            cancelPendingRequest();
            noItemLabel.setVisible (true);
            setPartsVisible (false);
            return;
        }
        if (node->getItem() != nullptr)
            showItemInfo (node);
        else
            showCategoryInfo (node);
    }

    void StyleInfoWidget::showItemInfo (CategoryTreeItem* node)
    {
        noItemLabel.setVisible (false);
        // Turns on all icons and labels at once; the calls further down hide what this item lacks.
        setPartsVisible (true);

        auto* item = node->getItem();
        StyleItemInfo info;
        item->getItemInfo (info);

        cancelPendingRequest();
        if (info.thumbnail != nullptr)
        {
            showImage (info.thumbnail);
        }
        else
        {
            // Blank first, then the request: clearing afterwards would wipe a picture that was
            // delivered inside the call.
            showImage (nullptr);
            // An item that has its thumbnail at hand hands it over inside this call.
            auto request = item->requestThumbnail (this);
            if (auto* typed = dynamic_cast<ThumbnailRequest*> (request.get()))
            {
                {
                    // Stored before the request is queued: a loader may deliver right after add(),
                    // and thumbnailLoaded() drops a request whose serial is not the pending one.
                    const juce::ScopedLock sl (requestLock);
                    pendingSerial = typed->getSerial();
                }
                // typed points to the same object, so ownership passes from request to the queue
                // without a second owner.
                request.release();
                ThumbnailRequestQueue::getInstance()->add (std::unique_ptr<ThumbnailRequest> (typed));
            }
            else if (request != nullptr)
            {
                // Another kind of request has no serial to match, so it is cancelled here and
                // deleted when request goes out of scope.
                request->cancel();
            }
        }

        nameLabel.setText (info.name, juce::dontSendNotification);
        authorLabel.setText (info.author.isNotEmpty() ? TRANS ("by ") + info.author : juce::String(), juce::dontSendNotification);
        authorLabel.setVisible (info.author.isNotEmpty());
        linkLabel.setText (info.link, juce::dontSendNotification);
        linkLabel.setVisible (info.link.isNotEmpty());
        descriptionLabel.setText (info.description, juce::dontSendNotification);

        utilityIcon->setVisible (! info.canBeDropped);
        // timeClass 2 to 6 selects icon 0 to 4, for example 4 the middle one; other values leave
        // all five hidden.
        for (int i = 0; i < 5; ++i)
            timeIcons[i]->setVisible (info.timeClass == i + 2);
        // Comes after the visibility changes, because the layout depends on which parts are
        // visible.
        resized();
    }

    void StyleInfoWidget::showCategoryInfo (CategoryTreeItem* node)
    {
        cancelPendingRequest();
        noItemLabel.setVisible (false);
        setPartsVisible (true);

        nameLabel.setText (node->getCaption(), juce::dontSendNotification);
        authorLabel.setText (TRANS ("Category"), juce::dontSendNotification);
        linkLabel.setText ({}, juce::dontSendNotification);

        auto thumbnail = node->getThumbnail();
        // showImage() makes its own copy, so the local thumbnail may go when this method ends.
        showImage (thumbnail.get());

        ComputeContentInfoOnCategory counter (node);
        node->accept (counter);
        juce::String text;
        // 12 styles in 3 sub-categories take the long sentence, 12 styles and no sub-category the
        // short one. An empty category takes the long one too, with 0 and 0.
        if (counter.categories > 0 || counter.styles == 0)
            text = juce::String::formatted (TRANS ("Contains %d styles in %d categories."), counter.styles, counter.categories);
        else
            text = juce::String::formatted (TRANS ("Contains %d styles."), counter.styles);
        descriptionLabel.setText (text, juce::dontSendNotification);

        utilityIcon->setVisible (false);
        for (auto& icon : timeIcons)
            icon->setVisible (false);
        resized();
    }

    //==============================================================================
    std::unique_ptr<XImage> StyleInfoWidget::makeShownCopy (const XImage* image)
    {
        if (image == nullptr)
            return std::make_unique<XImage> (200, 200, true);

        // One side above 200 is enough, and the proportions are not kept: 400 x 100 becomes 200 x
        // 200. Up to 200 x 200 the picture is copied at its own size.
        if (image->getWidth() > 200 || image->getHeight() > 200)
        {
            auto copy = std::make_unique<XImage> (200, 200, true);
            juce::Graphics g (copy->getImage());
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (const_cast<XImage*> (image)->getImage(), juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 200.0f),
                         juce::RectanglePlacement::stretchToFit);
            return copy;
        }
        return XImage::copy (image, nullptr);
    }

    // For the message thread, which showImage() ensures. release() hands the picture over to the
    // viewer.
    void StyleInfoWidget::setViewerImage (std::unique_ptr<XImage> image)
    {
        imageViewer.setBackgroundImage (image.release(), true, 0, false);
        imageViewer.fitToWindow();
    }

    void StyleInfoWidget::showImage (const XImage* image)
    {
        // Copied first, since the image belongs to the caller and a posted call runs after this
        // method has returned.
        auto copy = makeShownCopy (image);
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            setViewerImage (std::move (copy));
            return;
        }

        // The number at posting time. If it was 4 and showItem() has since made it 5, the picture
        // belongs to an earlier selection and the posted call drops it.
        int generation = 0;
        {
            const juce::ScopedLock sl (requestLock);
            generation = shownGeneration;
        }
        if (isShuttingDown())
            return;
        // Posted: the message thread may be waiting for this thread (shut-down).
        auto shared = std::make_shared<std::unique_ptr<XImage>> (std::move (copy));
        // callAsync() takes a std::function, which must be copyable; the shared_ptr wraps the
        // move-only unique_ptr to allow that.
        juce::MessageManager::callAsync ([target = juce::Component::SafePointer<StyleInfoWidget> (this), shared, generation]
        {
            if (auto* panel = target.getComponent())
            {
                bool current = false;
                {
                    const juce::ScopedLock sl (panel->requestLock);
                    current = panel->shownGeneration == generation;
                }
                if (current)
                    panel->setViewerImage (std::move (*shared));
            }
        });
    }

    void StyleInfoWidget::thumbnailLoaded (const XImage* image, IThumbnailRequest* request)
    {
        if (request == nullptr)
        {
            // Handed over at once, inside the request call.
            showImage (image);
            return;
        }

        auto* typed = dynamic_cast<ThumbnailRequest*> (request);
        // Started and finished for good: the request never calls the panel again, not even to
        // forget it when the loader deletes it (the panel may be gone by then).
        request->setStarted();
        request->setDone();
        {
            // Test and reset are one step under the lock, so a delivery and a cancel cannot both
            // claim the same serial. After it isRequestPending() is false, although the picture
            // may still wait in the message queue.
            const juce::ScopedLock sl (requestLock);
            if (typed == nullptr || typed->getSerial() != pendingSerial)
                return;   // a replaced request
            pendingSerial = 0;
        }
        showImage (image);
    }

    void StyleInfoWidget::forgetRequest (IThumbnailRequest* request)
    {
        auto* typed = dynamic_cast<ThumbnailRequest*> (request);
        // The comparison protects a newer request: if 7 was replaced by 8, the end of 7 must leave
        // 8 pending.
        const juce::ScopedLock sl (requestLock);
        if (typed != nullptr && typed->getSerial() == pendingSerial)
            pendingSerial = 0;
    }

    //==============================================================================
    void StyleInfoWidget::resized()
    {
        const int w = getWidth(), h = getHeight();
        titleLabel.setBounds (5, 0, w, 24);
        noItemLabel.setBounds (0, 24, w, 178);
        // Picture and icons hang from the bottom edge, the texts from the top. The picture ends at
        // x = 205, and the right-hand column starts at 207.
        imageFrame.setBounds (5, h - 205, 200, 200);

        int x = 207;
        if (utilityIcon->isVisible())
        {
            utilityIcon->setBounds (x, h - 37, 32, 32);
            x += 34;
        }
        bool anyTime = false;
        for (auto& icon : timeIcons)
        {
            // All five share one place, as at most one is visible after an item or category is
            // shown.
            icon->setBounds (x, h - 37, 32, 32);
            anyTime = anyTime || icon->isVisible();
        }
        if (anyTime)
            x += 34;

        const int d = w - 212;
        nameLabel.setBounds (207, 29, d, 50);
        // y moves down past each visible line. With author and link: 79 + 28 = 107, + 21 = 128 for
        // the description. Without the author, the link takes 79 and the description starts at
        // 100. The last 37 pixels stay free for the icons.
        int y = 79;
        if (authorLabel.isVisible())
        {
            authorLabel.setBounds (207, 79, d, 28);
            y = 107;
        }
        if (linkLabel.isVisible())
        {
            linkLabel.setBounds (207, y, d, 21);
            y += 21;
        }
        descriptionLabel.setBounds (207, y, d, h - y - 37);
    }

    void StyleInfoWidget::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();
        g.setColour (juce::Colours::ivory.withAlpha (0.3f));
        g.fillRect (0, 0, w - 2, h - 2);
        // The layers are translucent and add up, so the title band is drawn after the ivory
        // ground. Its 24 pixels match the height of titleLabel.
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillRect (0, 0, w - 2, 24);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (0, 24, w - 2, 1);
    }

    //==============================================================================
    void StyleInfoWidget::mouseEnter (const juce::MouseEvent& e)
    {
        // The widget's own enter events arrive here as well and must not change the link.
        if (e.eventComponent != &linkLabel)
            return;
        linkLabel.setFont (linkLabel.getFont().withStyle (juce::Font::underlined));
        linkLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void StyleInfoWidget::mouseExit (const juce::MouseEvent& e)
    {
        if (e.eventComponent != &linkLabel)
            return;
        linkLabel.setFont (linkLabel.getFont().withStyle (juce::Font::plain));
        linkLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    // The label's text is the address itself: info.link for a style, empty for a category.
    void StyleInfoWidget::mouseDown (const juce::MouseEvent& e)
    {
        // The link comes from a style file: only a well-formed web address is opened, and never
        // through a shell.
        if (e.eventComponent == &linkLabel)
            platform::openWebPage (linkLabel.getText());
    }
}
