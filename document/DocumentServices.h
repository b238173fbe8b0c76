#pragma once

#include "graph/RenderScene.h"
#include "graph/sources/ImageSourceServices.h"
#include "model/sources/SourceFilterServices.h"

namespace quill
{
    /** What the document model provides to the libraries below it, answered from the current
        project (CurrentDocument): the render pipeline's document and canvas, the source filters'
        snapshot state and canvas size, and the document's part of the image sources' services
        (project folder, active object, style rescale); the rest of those services is handed on to
        the shell's part given at construction, or answered as with nothing installed.

        Installed for the lifetime of the object (ServiceSlot scopes), made at start-up after the
        engine's services and destroyed before them, while no render runs.
    */
    class DocumentServices : public IRenderDocument,
                             public IRenderCanvasInfo,
                             public ISourceDocumentState,
                             public IImageSourceServices
    {
    public:
        explicit DocumentServices (IImageSourceServices* shellPart = nullptr);
        ~DocumentServices() override;

        // IRenderDocument
        IRenderVariation* getCurrentVariation() override;

        // IRenderCanvasInfo
        float getScaledWidth() override;
        float getScaledHeight() override;
        float getPreviewScale() override;

        // ISourceDocumentState
        bool isSavingState() override;
        bool isRestoringState() override;
        juce::Point<int> getCanvasSize() override;
        juce::Uuid getSnapshotId() override;
        juce::File getSnapshotSideFile (const juce::Uuid& ownId, const juce::String& extension) override;

        // IImageSourceServices: the document's part
        juce::String getProjectFolder() override;
        std::optional<juce::String> getActiveObjectName() override;
        void rescaleStyle (BaseImageSourceFilter& source, int oldWidth, int oldHeight, int newWidth, int newHeight) override;

        // IImageSourceServices: the shell's part, handed on
        void askCanvasSizeQuestion (CanvasSizeOptions& options) override;
        bool setCanvasSizeQuestionEnabled (bool enabled) override;
        void broadcastSourceChange (BaseImageSourceFilter& source, Property* property) override;
        int getMaximumImageSide() override;
        void convertImage (XImage& image, CMM::ICCProfileImpl& profile, RenderContext* context) override;
        juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> createProfileByName (const juce::String& name) override;

    private:
        IImageSourceServices* shell;
        RenderDocument::Scoped document { *this };
        RenderCanvasInfo::Scoped canvasInfo { *this };
        SourceDocumentState::Scoped sourceState { *this };
        ImageSourceServices::Scoped imageSources { *this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DocumentServices)
    };
}
