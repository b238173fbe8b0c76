/*
 * Keeps one process-wide popup window that shows an enlarged thumbnail image and follows the
 * mouse. showPopup builds the window on first use and refills it later, each time giving the
 * viewer its own copy of the image. The window owns the viewer, while the viewer refers to the
 * thumbnail through a safe pointer that turns null when the thumbnail is deleted. Hiding keeps the
 * window for reuse; destroying it makes the next showPopup build a new one.
 */
#include "ui/stylebrowser/PopupViewer.h"
#include "ui/stylebrowser/DynamicStyleThumbnail.h"

namespace quill
{
    namespace
    {
        class PopupViewerFrame : public juce::DocumentWindow
        {
        public:
            explicit PopupViewerFrame (PopupViewer* viewer)
                : juce::DocumentWindow ("Thumbnail viewer",
                                        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                        0, false)
            {
                setTitleBarHeight (0);
                setUsingNativeTitleBar (false);
                // The frame takes ownership of the viewer and fits itself to it, so the viewer
                // needs its size from setImage beforehand.
                setContentOwned (viewer, true);
                setAlwaysOnTop (true);
                setResizable (false, false);
                setOpaque (true);
                // The frame hears the viewer's mouse moves and presses too.
                viewer->addMouseListener (this, false);
            }

            PopupViewer* getViewer() const { return dynamic_cast<PopupViewer*> (getContentComponent()); }

            void place (juce::Point<int> screenPoint)
            {
                auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                              ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                              : juce::Rectangle<int> (0, 0, 1 << 15, 1 << 15);
                setTopLeftPosition (PopupViewer::placeWithin (screenPoint, { getWidth(), getHeight() }, area));
            }

            // Screen coordinates are needed because the event may come from the frame or from the
            // viewer.
            void mouseMove (const juce::MouseEvent& e) override   { place (e.getScreenPosition()); }

            void mouseDown (const juce::MouseEvent&) override
            {
                // The press is passed on as a click on the thumbnail behind the image; a thumbnail
                // deleted in the meantime reads as null and is skipped.
                if (auto* viewer = getViewer())
                    if (auto* thumbnail = viewer->getThumbnail())
                        thumbnail->click();

                setVisible (false);
            }

            void closeButtonPressed() override  { setVisible (false); }
        };

        std::unique_ptr<PopupViewerFrame>& popupFrame()
        {
            // Empty until showPopup fills it and again after destroyPopup, so callers test it for
            // null.
            static std::unique_ptr<PopupViewerFrame> frame;
            return frame;
        }
    }

    PopupViewer::PopupViewer (std::unique_ptr<XImage> i, DynamicStyleThumbnail* t) : thumbnail (t)
    {
        setImage (std::move (i));
    }

    void PopupViewer::setImage (std::unique_ptr<XImage> newImage)
    {
        image = std::move (newImage);

        // A null image leaves the size unchanged, and paint then draws nothing.
        if (image != nullptr)
            setSize (image->getWidth(), image->getHeight());

        repaint();
    }

    void PopupViewer::paint (juce::Graphics& g)
    {
        if (image != nullptr)
            g.drawImageAt (image->getImage(), 0, 0);
    }

    juce::Point<int> PopupViewer::placeWithin (juce::Point<int> point, juce::Point<int> size, juce::Rectangle<int> work)
    {
        // With point (1900, 1000), size 300 x 200 and a 1920 x 1040 area, this gives (1904, 1004).
        // The right edge, 2204, passes by 284 and the bottom, 1204, by 164, so the result is
        // (1620, 840).
        int x = juce::jmax (0, point.x + 4), y = juce::jmax (0, point.y + 4);

        if (x + size.x > work.getWidth())
            x -= x + size.x - work.getWidth();

        if (y + size.y > work.getHeight())
            y -= y + size.y - work.getHeight();

        return { x, y };
    }

    void PopupViewer::showPopup (DynamicStyleThumbnail* thumbnail, const XImage& image, juce::Point<int> screenPoint)
    {
        auto& frame = popupFrame();

        if (frame != nullptr)
        {
            if (auto* viewer = frame->getViewer())
                viewer->setImage (XImage::copy (&image, nullptr));

            frame->setSize (image.getWidth(), image.getHeight());
        }
        else
        {
            frame = std::make_unique<PopupViewerFrame> (new PopupViewer (XImage::copy (&image, nullptr), thumbnail));
            frame->setSize (image.getWidth(), image.getHeight());
            frame->addToDesktop();
        }

        if (auto* viewer = frame->getViewer())
        {
            viewer->setThumbnail (thumbnail);
            // Placed before it becomes visible, so the window does not flash up at its previous
            // position.
            frame->place (screenPoint);
            frame->setVisible (true);
            viewer->repaint();
        }
    }

    void PopupViewer::hidePopup()
    {
        if (auto& frame = popupFrame())
            frame->setVisible (false);
    }

    void PopupViewer::destroyPopup()
    {
        if (auto& frame = popupFrame())
        {
            frame->removeFromDesktop();
            frame.reset();
        }
    }

    juce::Component* PopupViewer::getPopupWindow()
    {
        return popupFrame().get();
    }
}
