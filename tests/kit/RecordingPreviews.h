#pragma once

#include "model/PreviewRendering.h"

namespace quill::test
{
    /** A preview rendering that writes down every request by its name ("refreshPreview", ...),
        into a log of its own or one it shares with the test's other fakes; installed for its
        lifetime. */
    struct RecordingPreviews : IPreviewRendering
    {
        RecordingPreviews() : log (ownLog) {}
        explicit RecordingPreviews (juce::StringArray& sharedLog) : log (sharedLog) {}

        void refreshPreview() override                          { log.add ("refreshPreview"); }
        void renderPreview() override                           { log.add ("renderPreview"); }
        void refreshPropertyPanePreview() override              { log.add ("refreshPropertyPanePreview"); }
        void showFilterInMainViewport (GenericFilter*) override { log.add ("showFilterInMainViewport"); }
        std::optional<juce::Rectangle<int>> getPreviewRenderArea() override  { return std::nullopt; }
        void setMainViewportBusy (bool) override                { log.add ("setMainViewportBusy"); }
        void showPinInPanePreview (OutputPin*) override         { log.add ("showPinInPanePreview"); }
        void setPanePreviewLocked (bool) override               { log.add ("setPanePreviewLocked"); }

        /** How many requests of that name were made. */
        int count (const juce::String& request) const
        {
            int n = 0;
            for (auto& entry : log)
                n += entry == request ? 1 : 0;
            return n;
        }

        juce::StringArray ownLog;
        juce::StringArray& log;

    private:
        PreviewRendering::Scoped installation { static_cast<IPreviewRendering&> (*this) };
    };
}
