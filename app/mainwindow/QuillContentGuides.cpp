// The content component's command that adds a compositing guide.

#include "app/mainwindow/QuillContentComponent.h"
#include "document/Project.h"
#include "model/ProjectStateSaver.h"

namespace quill
{
    // Adds a new guide to the current variation, makes it the active object and then renders the
    // preview; without a variation or a created guide it returns null and changes nothing.
    Object* QuillContentComponent::addCompositingGuide (const juce::String& initialName)
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return nullptr;

        auto guide = createCompositingGuideObject (initialName);
        if (guide == nullptr)
            return nullptr;

        {
            // The inner scope ends the saver before renderPreview() runs.
            ProjectStateSaver step (TRANS ("Add Compositing Guide"));
            guide->rebuildLayers();
            variation->addObject (guide.get());
            setActiveObject (guide.get());
            guide->centreOnCanvas();
        }

        renderPreview();
        return guide.get();
    }
}
