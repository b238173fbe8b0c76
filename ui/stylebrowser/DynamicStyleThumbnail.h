#pragma once

#include "ui/stylebrowser/DynamicStyleThumbnailListener.h"
#include "ui/stylebrowser/SimpleGUIThumbnailModel.h"

namespace quill
{
    /** The 120 x 155 cell of one style in a folder strip: background, the model's picture and the
        caption. A click selects at once and applies 25 ms later. */
    class DynamicStyleThumbnail : public juce::Component,
                                  public ThumbnailModelListener,
                                  private juce::Timer
    {
    public:
        static constexpr int width = 120, height = 155;

        /** The delay between a click's selection and the application of the style. */
        static constexpr int applyDelayMs = 25;

        DynamicStyleThumbnail (SimpleGUIThumbnailModel* model, DynamicStyleThumbnailListener* listener);
        ~DynamicStyleThumbnail() override;

        SimpleGUIThumbnailModel* getModel() const noexcept     { return model.get(); }

        /** Selection without applying (keyboard navigation). */
        void select();

        /** Selects, then applies the style 25 ms later; nothing without a listener. */
        void click();

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics& g) override;

        // ThumbnailModelListener: any thread; only posts a repaint.
        void modelImageChanged (SimpleGUIThumbnailModel*) override;
        void modelSelectionChanged (SimpleGUIThumbnailModel*) override;

    private:
        void timerCallback() override;
        bool selectAndTell();
        void postRepaint();

        SimpleGUIThumbnailModel::Ptr model;
        DynamicStyleThumbnailListener* listener;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicStyleThumbnail)
    };
}
