#pragma once

#include "filters/PropertyHandles.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    class IMeshPayload;

    /** The source of a 3D mesh object's graph: it names the mesh file in the hidden "Object Path"
        and offers the outputs a 3D scene would feed (colour image, object-ID map, depth map,
        normal map and the mesh). It renders nothing: process stores nothing and answers 8, and
        the outputs have no area. It cannot be bypassed.
    */
    class ThreeDSourceFilter : public PropertyDeclarer<SourceFilter>
    {
    public:
        ThreeDSourceFilter (const juce::String& name, const juce::String& description);
        ~ThreeDSourceFilter() override;

        /** "Image" (1, 1), "ID Map" (1, 6), "Depth Map" (1, 5), "Normal Map" (1, 7), "Mesh" (7, 4). */
        void createPins() override;
        /** "Object Path", saved and loaded but not shown. */
        void declareProperties() override;

        /** Keeps an exported input in the slot of its format (1, 4, 5, 6 or 7; others keep
            nothing), then revalidates and invalidates the filter. */
        void setGeneratorInputPin (InputPin* pin, int format);
        /** setGeneratorInputPin with the pin's own format. */
        void setGeneratorInput (InputPin* pin) override;
        /** The exported input kept for a format, or null. */
        InputPin* getExportedInputPin (int format) const noexcept;

        /** Stores the flags (bits 16 to 19 cleared); 5 unless the path names a regular file of at
            most maxObjectFileSize bytes; else sets "Object Path", invalidates, marks an applied
            preset or style modified and answers 0. The item names are not used. */
        int setSourceFile (const juce::String& path, const juce::String& itemName, const juce::String& itemDisplayName,
                           int flags, PropertyChangeContext* context);
        /** The path "Object Path" holds. */
        juce::String getSourceFileName();

        int setImageFile (const juce::String& path, const juce::String& itemName, const juce::String& itemDisplayName,
                          int flags, PropertyChangeContext* context) override;
        juce::String getImagePath() override                          { return getSourceFileName(); }
        void setSourceSize (int width, int height) override           { setStoredSize (width, height); }

        /** Called by the mesh object after each load of its mesh: keeps it and invalidates. */
        void setMeshObject (IMeshPayload* mesh);
        IMeshPayload* getMeshObject() const noexcept                  { return meshObject; }

        /** None: nothing is rendered. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;
        /** Stores nothing; 8. */
        int process (RenderContext* context) override;
        /** False. */
        bool canBeBypassed() override;

        static constexpr int typeIndex = 1;
        static constexpr int nothingRendered = 8;
        static constexpr juce::int64 maxObjectFileSize = (juce::int64) 1 << 30;

    private:
        static int slotOf (int format) noexcept;

        FileHandle objectPath;
        InputPin* exportedInputPins[5] = {};
        IMeshPayload* meshObject = nullptr;   // the document's; not owned

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeDSourceFilter)
    };
}
