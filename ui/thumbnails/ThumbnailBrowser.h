#pragma once

#include "ui/thumbnails/ThumbnailBrowserCallbacks.h"
#include "ui/thumbnails/ThumbnailComponent.h"

namespace quill
{
    /** A grid of thumbnail cells that scrolls itself by an offset (no scroll bar, no viewport).

        Cells are laid out in rows, as many columns as fit up to maxColumns (1 is list mode, with a
        full-width highlight behind the selected cell). The wheel scrolls, Ctrl or Alt + wheel
        changes the cell size within 60 to 200, the arrow keys scroll while held. A while after
        the last wheel event, the shared wheel thread snaps the rows to the top edge.
        Message thread only.
    */
    class ThumbnailBrowser : public juce::Component, public juce::MultiTimer
    {
    public:
        ThumbnailBrowser (ThumbnailBrowserCallbacks* callbacks, int browserId);
        ~ThumbnailBrowser() override;

        /** Appends a cell as a visible child; the caller lays out after a batch. */
        virtual void addThumbnail (ThumbnailComponent* cell);

        /** Takes the cell out, tells the callbacks (thumbnailRemoved) and deletes it. */
        virtual void removeThumbnail (ThumbnailComponent* cell);

        /** Forgets every cell and deletes the children (deleteThumbnailComponents). */
        virtual void clearThumbnails();
        virtual void deleteThumbnailComponents();

        //==============================================================================
        void setCellSize (int size, bool relayout, bool notify);
        int getCellSize() const noexcept                    { return cellSize; }

        /** 1 is list mode: every cell then shows its details. No layout. */
        void setMaxColumns (int n);
        int getMaxColumns() const noexcept                  { return maxColumns; }

        void setCellsShowImage (bool flag);
        bool getCellsShowImage() const noexcept             { return cellsShowImage; }
        void setListHighlightColour (juce::Colour c)        { listHighlightColour = c; }

        int getScrollOffset() const noexcept                { return scrollOffset; }
        void setScrollOffset (int offset) noexcept          { scrollOffset = offset; }
        int getTopMargin() const noexcept                   { return juce::jmin (gap / 2, 10); }
        int getColumns() const noexcept                     { return columns; }
        int getGap() const noexcept                         { return gap; }
        int getBrowserId() const noexcept                   { return browserId; }

        int getNumThumbnails() const noexcept               { return thumbnails.size(); }
        ThumbnailComponent* getThumbnail (int index) const  { return thumbnails[index]; }
        int indexOf (const juce::Component* cell) const;

        /** Selects the cell and reports thumbnailClicked, as a click would. */
        void selectThumbnail (int index);
        ThumbnailComponent* getSelectedThumbnail() const;

        /** Moves the content by wheel units (positive: towards the top of the list). */
        void scroll (float delta);
        void scrollRows (int rows);
        void layoutThumbnails();
        bool canScrollUp() const;
        bool canScrollDown() const;

        /** The wheel with explicit deltas, as the class library delivers them. */
        void wheelMoved (const juce::ModifierKeys& mods, float deltaX, float deltaY);

        /** The snap step of the wheel service (message thread): true when the request is done. */
        bool snapToTop (juce::int64 requestTimestamp, juce::int64 quietMs);

        juce::int64 getLastWheelTime() const;

        //==============================================================================
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        bool keyStateChanged (bool isKeyDown) override;
        void paint (juce::Graphics& g) override;
        void resized() override;
        void timerCallback (int timerId) override;

    protected:
        /** Whether an arrow key is held; the key state of the class library by default. */
        virtual bool isArrowKeyDown (bool downArrow) const;

        juce::Array<ThumbnailComponent*> thumbnails;

    private:
        ThumbnailBrowserCallbacks* callbacks;
        int browserId;
        int cellSize = 100, gap = 30, scrollOffset = 0, maxColumns = 1, columns = 0;
        bool dragging = false, cellsShowImage = true;
        juce::Colour listHighlightColour { 0x00FFFFFFu };
        juce::int64 lastWheelTime = 0;
        juce::CriticalSection lock;
        juce::DropShadowEffect shadow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailBrowser)
    };
}
