#pragma once

#include "ui/grapheditor/GraphEditor.h"
#include "ui/stylebrowser/StyleCommands.h"

namespace quill
{
    /** Installs the publish-style dialog where the libraries below reach it: the graph editor's
        publishing and the style browsers' "Edit style properties...". Start-up holds one. */
    class ScopedPublishServices
    {
    public:
        ScopedPublishServices();

    private:
        GraphEditor::StylePublishing::Scoped graphEditorPublishing;
        PublishDialogForStyle::Scoped styleBrowserDialog;
    };

    /** The style-update flow of "Update last loaded style": the applied style edited with the
        graph (a user style in update mode); true with the saved style's identifier in newId. */
    bool runStyleUpdateFlow (GenericFilter* resultFilter, GraphManager* graph, const juce::Uuid& applied, juce::Uuid& newId);
}
