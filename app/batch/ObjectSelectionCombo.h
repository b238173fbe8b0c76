#pragma once

#include "document/ObjectListener.h"

namespace quill
{
    class Object;
    class Object2D;

    /** The combo box that chooses a batch's template object among the current variation's 2-D
        objects; objects that cannot be batch-processed (SVG, brush, compositing-guide and
        host-image objects: type flag 0x2000) are not offered. A sole offered object is selected
        by itself. Message thread. */
    class ObjectSelectionCombo : public juce::ComboBox,
                                 private ObjectListener
    {
    public:
        /** The type flag of objects that cannot be batch-processed. */
        static constexpr int notBatchable = 0x2000;

        ObjectSelectionCombo();
        ~ObjectSelectionCombo() override;

        /** Lists the current variation's 2-D objects again and rebuilds the items. */
        void refresh();

        /** The selected object, or null. */
        Object* getSelectedObject() const;

        /** Selects the listed object with that global identifier (no change message). */
        void selectObjectById (const juce::String& identifier);

    private:
        void rebuildItems();
        void stopListening();

        void sourceChanged (Object*, GenericFilter*, const SourceChangeRecord*) override {}
        void imagePathChanged (Object*, GenericFilter*, const SourceChangeRecord*) override {}
        void styleApplied (Object*) override {}
        void objectDeleted (Object* object) override;

        juce::Array<Object2D*> objects;   // not owned; each tells us when it goes

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectSelectionCombo)
    };
}
