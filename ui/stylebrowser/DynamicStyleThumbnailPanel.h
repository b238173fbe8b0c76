#pragma once

#include "ui/stylebrowser/DynamicStyleThumbnail.h"

namespace quill
{
    /** A dynamic thumbnail with two buttons shown after 750 ms of hovering: the preview button,
        which shows the finished render enlarged while it is held, and the favourite button. */
    class DynamicStyleThumbnailPanel : public juce::Component,
                                       public juce::Button::Listener,
                                       public ThumbnailModelListener
    {
    public:
        /** The hover time before the buttons show. */
        static constexpr int hoverDelayMs = 750;

        static std::unique_ptr<DynamicStyleThumbnailPanel> createPanel (SimpleGUIThumbnailModel* model,
                                                                        DynamicStyleThumbnailListener* listener);

        DynamicStyleThumbnailPanel (SimpleGUIThumbnailModel* model, DynamicStyleThumbnailListener* listener);
        ~DynamicStyleThumbnailPanel() override;

        DynamicStyleThumbnail& getThumbnail() const noexcept    { return *thumbnail; }
        SimpleGUIThumbnailModel* getModel() const noexcept      { return thumbnail->getModel(); }
        juce::DrawableButton& getPreviewButton() const noexcept { return *previewButton; }
        juce::DrawableButton& getFavouriteButton() const noexcept { return *favouriteButton; }

        /** The panel the hover timer follows, or null. */
        static DynamicStyleThumbnailPanel* getHoveredPanel();

        /** Ends the hover: timer stopped when it follows this panel, flags 4 and 8 cleared,
            buttons hidden. */
        void cancelHover (bool repaintPanel);

        void resized() override;
        void buttonClicked (juce::Button* button) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        // ThumbnailModelListener: any thread; posts to the message thread.
        void modelImageChanged (SimpleGUIThumbnailModel*) override;
        void modelRenderReset (SimpleGUIThumbnailModel*) override;
        void modelSelectionChanged (SimpleGUIThumbnailModel*) override;
        void favouriteAdded (SimpleGUIThumbnailModel*) override;
        void favouriteRemoved (SimpleGUIThumbnailModel*) override;

    private:
        friend class DynamicStyleThumbnailPanelTimer;

        void showButtons();
        void postPreviewEnabling();
        void postFavouriteState (bool on);

        std::unique_ptr<juce::DrawableButton> previewButton, favouriteButton;
        std::unique_ptr<DynamicStyleThumbnail> thumbnail;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicStyleThumbnailPanel)
    };
}
