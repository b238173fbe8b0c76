#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class IObjectBrowserElement;

    /** Hears that a browser element changed (its name, as a rule). */
    class IObjectBrowserElementListener
    {
    public:
        virtual ~IObjectBrowserElementListener() = default;
        virtual void elementChanged (IObjectBrowserElement* element) = 0;
    };

    /** The listeners of one browser element (not owned, each at most once). Message thread. */
    class ObjectBrowserElementEventSource
    {
    public:
        virtual ~ObjectBrowserElementEventSource() = default;

        void addElementListener (IObjectBrowserElementListener* l)     { elementListeners.addIfNotAlreadyThere (l); }
        void removeElementListener (IObjectBrowserElementListener* l)  { elementListeners.removeFirstMatchingValue (l); }

        /** Tells every listener, in order. */
        void notifyElementChanged (IObjectBrowserElement* element)
        {
            for (int i = 0; i < elementListeners.size(); ++i)
                elementListeners.getUnchecked (i)->elementChanged (element);
        }

    private:
        juce::Array<IObjectBrowserElementListener*> elementListeners;
    };

    /** Enters a preview lock for a thumbnail: on the message thread only when it is free (false at
        once otherwise, so the browser never waits), on other threads retrying every 9 ms. */
    inline bool enterPreviewLockForThumbnail (juce::CriticalSection& lock)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        const bool onMessageThread = mm != nullptr && mm->isThisTheMessageThread();

        while (! lock.tryEnter())
        {
            if (onMessageThread)
                return false;

            juce::Thread::sleep (9);
        }

        return true;
    }

    /** An item whose preview is guarded by a lock that browser threads take while they read it. */
    class IHasLockablePreview
    {
    public:
        virtual ~IHasLockablePreview() = default;
        virtual juce::CriticalSection& getPreviewLock() = 0;
    };

    /** A row item of the object and layer browsers: a scene object or a layer. */
    class IObjectBrowserElement : public ObjectBrowserElementEventSource
    {
    public:
        /** The caption. */
        virtual juce::String getName() const = 0;
        /** 0 the content, 1 the mask; the caller owns the image (null: none). */
        virtual std::unique_ptr<XImage> getThumbnail (int which) = 0;
        virtual bool isVisible() = 0;
        virtual bool isLocked() = 0;
        /** The item itself (the layer or the object). */
        virtual juce::ReferenceCountedObject* getElementObject() = 0;
        virtual void setParentElement (IObjectBrowserElement* parent) = 0;
        virtual IObjectBrowserElement* getParentElement() = 0;
        /** The object's category bits; 0 for layers. */
        virtual int getCategory() = 0;
        virtual int getChildCount() = 0;
        /** Null out of range. */
        virtual IObjectBrowserElement* getChildElement (int index) = 0;
        virtual void addChildElement (IObjectBrowserElement* child) = 0;
        virtual void removeChildElement (IObjectBrowserElement* child) = 0;
        /** A negative index appends. */
        virtual void insertChildElement (int index, IObjectBrowserElement* child) = 0;
        virtual bool acceptsChildElement (IObjectBrowserElement* child) = 0;
        /** 1 content only, 2 content and mask. */
        virtual int getThumbnailCount() = 0;
        /** The object's display flags; 0 for layers. */
        virtual int getBrowserFlags() = 0;
    };
}
