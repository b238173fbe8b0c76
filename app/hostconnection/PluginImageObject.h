#pragma once

#include "document/Object2D.h"
#include "document/ObjectFactories.h"

namespace quill
{
    /** What an object does when its source's picture changed size outside the graph. */
    class IUpdateImageSizeInfo
    {
    public:
        virtual ~IUpdateImageSizeInfo() = default;
        virtual void updateImageSizeInfo() = 0;
    };

    /** The host's image in plug-in mode: an image object whose graph begins with the host-image
        source ("Plugin image", type 101). Stored in projects as "PluginImageObject"; not offered
        to batch processing (traits 0x6000). */
    class PluginImageObject : public Object2D,
                              public IUpdateImageSizeInfo
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PluginImageObject>;
        using Factory = ObjectFactoryFor<PluginImageObject>;

        explicit PluginImageObject (IRenderTargetContext* context = nullptr);
        ~PluginImageObject() override;

        juce::String getClassName() const override            { return "PluginImageObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitPluginImageObject (this); }
        int getObjectTraits() override                         { return 0x6000; }
        Object::Ptr clone() override;

        /** The host image source refreshes its picture and size from the bridge's image. */
        void updateImageSizeInfo() override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginImageObject)
    };

    /** The creation callback handed to the content when the host image is opened. */
    Object::Ptr PluginImageObjectFactory();

    /** Adds "PluginImageObject" to the object factory registry and the host-image source to the
        filter factory (once per process). */
    void registerPluginImageClasses();
}
