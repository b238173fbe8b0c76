#pragma once

#include "ui/grapheditor/GraphEditor.h"
#include "ui/viewports/IViewport2DListener.h"
#include "ui/viewports/RenderingControlEventSource.h"

namespace quill
{
    /** The "Style Editor" tab's frame: the graph editor over a row of 32 x 32 image buttons
        (arrange, delete, insert, replace, link style, pin size, expand and collapse all). It reads
        and writes "GraphEditor.ConnectionType" and "GraphEditor.PinSize". */
    class GraphEditorFrame : public juce::Component,
                             public juce::Button::Listener,
                             public IViewport2DListener,
                             public RenderingControlEventSource
    {
    public:
        explicit GraphEditorFrame (GraphEditor& editor);
        ~GraphEditorFrame() override;

        enum ButtonIndex { arrange, deleteNode, insertAfter, insertBefore, replace, curved, straight,
                           smallPins, largePins, expandAll, collapseAll, numButtons };

        juce::Button* getButton (int index) const           { return buttons[index].get(); }
        GraphEditor& getEditor() noexcept                   { return editor; }
        /** The slot (0 left .. 15 right) a button sits in. */
        static int slotOf (int index) noexcept;

        /** Arrange, as the button does; Ctrl keeps the sizes and the zoom. */
        void arrangeNodes (bool keepSizes);
        /** Asks for the menu's choice at the mouse (a test answers it without a menu). */
        std::function<int (juce::PopupMenu&)> showMenu;

        void paint (juce::Graphics&) override;
        void resized() override;
        void buttonClicked (juce::Button*) override;

    private:
        void runNodeMenu (int which);

        GraphEditor& editor;
        std::unique_ptr<juce::DrawableButton> buttons[numButtons];

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphEditorFrame)
    };
}
