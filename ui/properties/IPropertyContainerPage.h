#pragma once

namespace quill
{
    class IPropertyChangeContextFactory;
    class IPropertyDecoratorBuilder;
    class ITransactionFactory;
    class ModalDialogContext;
    class PropertyContainer;

    /** What a property container (and its header and rows) needs of the page it sits on: the
        page's options and factories, the layout of its containers, and the reports of a commit.
        The property page implements it; a container without a page works on its own. */
    class IPropertyContainerPage
    {
    public:
        virtual ~IPropertyContainerPage() = default;

        virtual IPropertyChangeContextFactory* getChangeContextFactory() const noexcept = 0;
        virtual ITransactionFactory* getTransactionFactory() const noexcept = 0;
        virtual IPropertyDecoratorBuilder* getDecoratorBuilder() const noexcept = 0;

        virtual int getRowWidth() const noexcept = 0;
        virtual bool hasFixedWidthEditors() const noexcept = 0;
        virtual bool getShowSliderTextBoxes() const noexcept = 0;
        virtual bool getLabelledBoolRows() const noexcept = 0;
        virtual bool isHighlightActiveContainer() const noexcept = 0;

        virtual void layoutContainers() = 0;
        virtual void containerHeightChanged (PropertyContainer* container) = 0;
        virtual void containerActivated (PropertyContainer* container) = 0;
        virtual void notifyContainerClicked (PropertyContainer* container) = 0;
        virtual void notifyModalDialogOpening (ModalDialogContext* context) = 0;
        virtual void notifyModalDialogClosed (ModalDialogContext* context) = 0;
        virtual void enableBottomBarButtons() = 0;

        /** The previews after a commit: restartPane also restarts the pane's preview render. */
        virtual void refreshPreviews (bool restartPane) = 0;
        virtual void setPreviewBusy (bool busy) = 0;

        /** Whether a commit on the page is under way (see PageBusyScope). */
        virtual bool isCommitBusy() const noexcept = 0;
        virtual void setCommitBusy (bool busy) noexcept = 0;

        /** Marks the page busy from a commit's start until its render guard stopped the queue. */
        class PageBusyScope
        {
        public:
            explicit PageBusyScope (IPropertyContainerPage* p) : page (p)
            {
                outermost = page == nullptr || ! page->isCommitBusy();
                if (page != nullptr)
                    page->setCommitBusy (true);
            }

            ~PageBusyScope()                        { release(); }
            bool isOutermost() const noexcept       { return outermost; }

            void release()
            {
                if (released || ! outermost)
                    return;
                released = true;
                if (page != nullptr)
                    page->setCommitBusy (false);
            }

        private:
            IPropertyContainerPage* const page;
            bool outermost, released = false;
        };
    };
}
