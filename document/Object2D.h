#pragma once

#include "document/Object.h"
#include "model/filter/FilterListener.h"

namespace quill
{
    class BaseImageSourceFilter;

    /** An image object: an Object whose graph begins with an image source ("Image Source", type 0)
        connected to the result filter's layer 0. It keeps its position on the canvas, listens to
        its source and turns the source's changes into ObjectListener events for its variation.
        SVG and text objects, compositing guides, brush samples and plug-in images derive from it. */
    class Object2D : public Object,
                     public FilterListener
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Object2D>;

        /** Category 1; with createSource a new image source is added and connected. */
        explicit Object2D (bool createSource = true, IRenderTargetContext* context = nullptr);
        ~Object2D() override;

        juce::String getClassName() const override          { return "Object2D"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitObject2D (this); }

        /** The image from the file; with an empty path (a placeholder) a transparent picture of the
            render target's unscaled size. 1 when no image could be had. */
        int loadContent() override;

        /** A new image object with its own empty image source (not a copy). */
        Object::Ptr clone() override;

        /** Centres the object at the scaled canvas size. */
        void centreOnCanvas() override;

        /** Loads the file as a new image, or null. */
        virtual std::unique_ptr<XImage> loadImageFile (const juce::String& path);

        /** Hands the file to the source, which loads it and reports back. */
        int setImageFile (const juce::String& path, const juce::String& itemName = {},
                          const juce::String& itemDisplayName = {}, int mode = 0);

        /** The position; the source places its image there too. */
        void setPosX (float x) override;
        void setPosY (float y) override;

        /** The image of the source's output pin 0 (owned by the caller), or null. */
        std::unique_ptr<XImage> getSourceImage();

        int getSourceWidth();
        int getSourceHeight();
        /** The source's pixel size times its scale factor; without a source the source image's. */
        float getDisplayWidth();
        float getDisplayHeight();

        /** After the source's picture was sized: a downloaded stock image takes its title as a
            name the user gave, any other file its file name as a derived name. */
        void takeNameFromSource();

        /** Crops the image to a rectangle of the canvas (through the source's crop rectangle) and
            moves the object so that what stays keeps its place; nothing when the rectangle misses
            the object or there is no image source. */
        void cropToRect (juce::Rectangle<int> rectangle);

        /** The graph's source as an image source, or null. */
        BaseImageSourceFilter* getImageSource() const;

        // HasProperties
        int getDescriptor (FilterInfo* descriptor) override;
        /** A change of the object's properties invalidates the source's whole output. */
        void propertiesChanged (PropertyChangeContext* context) override;

        // FilterListener
        void filterPropertyChanged (GenericFilter* filter, Property* property, PropertyChangeContext* context) override;
        void filterMovedBy (GenericFilter* filter, float dx, float dy) override;
        void filterMovedTo (GenericFilter* filter, float x, float y) override;
        /** Asks the resize question for the new picture (the object centred afterwards); a
            declined question throws LoadingAbortedException. Then the object takes its name from
            the source. */
        void filterImageNeedsSizing (GenericFilter* filter) override;

    protected:
        /** Makes the source of the type, adds it under the name and connects it to layer 0. */
        void createSource (int typeId, const juce::String& graphName);

        void listenToSource (GenericFilter* filter, bool on) override;

        /** The layer step of loading: a first layer when there is none, else every layer owned. */
        void ensureLayers();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Object2D)
    };
}
