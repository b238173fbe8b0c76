#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <optional>

namespace quill
{
    class GenericFilter;
    class HasProperties;
    class IPropertyContainer;
    class OutputPin;
    class SceneObjectBase;

    //==============================================================================
    /** What a change context needs of the main window: the application shell installs one on
        start-up (PropertyChangeEnvironment). With none installed the hooks do nothing, as they
        do when the program runs without a main window. Called on the message thread only.
    */
    class IPropertyChangeEnvironment
    {
    public:
        virtual ~IPropertyChangeEnvironment() = default;

        /** Repaints the main window's object browser, when there is one. */
        virtual void repaintObjectBrowser() = 0;

        /** Passes the filter to the main viewport's filter-selected notification, when there is a
            main viewport, so that the viewport previews it. */
        virtual void showFilterInViewport (GenericFilter* filter) = 0;

        /** The project's render rectangle scaled to preview pixels, or none while the project has
            no render area set. */
        virtual std::optional<juce::Rectangle<int>> getCurrentRenderArea() = 0;

        /** Sets the busy flag of the main viewport, when there is one. */
        virtual void setMainViewportBusy (bool busy) = 0;

        /** The property pane's preview viewport shows that pin, when there is a pane. */
        virtual void setPreviewPin (OutputPin* pin) = 0;

        /** Sets the lock flag of the property pane's preview viewport (the "Lock Preview" toggle),
            when there is a pane: while on, the graph editor's selection does not replace its pin. */
        virtual void setPreviewFlag (bool on) = 0;
    };

    /** The installed environment. */
    struct PropertyChangeEnvironment : ServiceSlot<PropertyChangeEnvironment, IPropertyChangeEnvironment> {};

    /** The installed environment, or null. */
    inline IPropertyChangeEnvironment* getPropertyChangeEnvironment() noexcept  { return PropertyChangeEnvironment::get(); }

    //==============================================================================
    /** The short-lived record that travels with one user change of property values, from the code
        that applies it (a property panel, a toggle, the painting editor, batch processing) through
        the update and notification operations to every receiver.

        It says which scene object is concerned, how the change was made, which text the undo step
        gets, which kinds of property an update must skip and which side effects receivers may
        perform, and offers four hooks into the user interface. Created, used and deleted on one
        thread (the message thread); not shared.
    */
    class PropertyChangeContext
    {
    public:
        /** A context without source object. */
        PropertyChangeContext();

        /** Keeps the source only when it belongs to a scene object; otherwise no source object. */
        explicit PropertyChangeContext (HasProperties* source);

        virtual ~PropertyChangeContext();

        //==============================================================================
        /** Repaints the main window's object browser. */
        virtual void repaintObjectBrowser();

        /** Lets the main viewport preview the filter. */
        virtual void showFilterInViewport (GenericFilter* filter);

        /** Asks for a new preview render of the active object. */
        virtual void refreshPreview();

        /** Counts one change. */
        virtual void countChange();

        /** Points the property pane's preview viewport at the pin. */
        virtual void setPreviewPin (OutputPin* pin);

        /** Sets the lock flag of the property pane's preview viewport. */
        virtual void setPreviewFlag (bool on);

        //==============================================================================
        SceneObjectBase* getSourceObject() const noexcept           { return sourceObject; }

        int getChangeCount() const noexcept                         { return changeCount; }
        /** True when at least one change was counted. */
        bool hasChanges() const noexcept                            { return changeCount > 0; }

        bool isDirectChange() const noexcept                        { return directChange; }
        void setDirectChange (bool b) noexcept                      { directChange = b; }

        bool isRealtime() const noexcept                            { return realtime; }
        void setRealtime (bool b) noexcept                          { realtime = b; }

        IPropertyContainer* getOriginatingContainer() const noexcept { return originatingContainer; }
        void setOriginatingContainer (IPropertyContainer* c) noexcept { originatingContainer = c; }

        int getEditorCode() const noexcept                          { return editorCode; }
        void setEditorCode (int code) noexcept                      { editorCode = code; }

        const juce::String& getDescription() const noexcept         { return description; }
        void setDescription (const juce::String& text)              { description = text; }

        void addExcludedType (int typeId)                           { excludedTypes.add (typeId); }
        bool isExcludedType (int typeId) const                      { return excludedTypes.contains (typeId); }

        bool mayNotify() const noexcept                             { return notifyAllowed; }
        void setMayNotify (bool b) noexcept                         { notifyAllowed = b; }

        bool mayAsk() const noexcept                                { return askAllowed; }
        void setMayAsk (bool b) noexcept                            { askAllowed = b; }

        /** Whether a new picture this change puts into an image source may resize the canvas to
            it (the user's "resizecanvaswheninsert" choice for a file row; true otherwise). */
        bool mayResizeCanvas() const noexcept                       { return resizeCanvas; }
        void setMayResizeCanvas (bool b) noexcept                   { resizeCanvas = b; }

    private:
        SceneObjectBase* sourceObject = nullptr;
        int changeCount = 0;
        bool directChange = false;
        bool realtime = false;
        IPropertyContainer* originatingContainer = nullptr;
        int editorCode = 0;
        juce::String description;
        juce::Array<int> excludedTypes;
        bool notifyAllowed = true;
        bool askAllowed = true;
        bool resizeCanvas = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyChangeContext)
    };

    /** A change context for changes made outside the main window: the same fields, hooks that do
        nothing. */
    class PropertyChangeContext2 : public PropertyChangeContext
    {
    public:
        using PropertyChangeContext::PropertyChangeContext;

        void repaintObjectBrowser() override                {}
        void showFilterInViewport (GenericFilter*) override {}
        void refreshPreview() override                      {}
        void countChange() override                         {}
        void setPreviewPin (OutputPin*) override            {}
        void setPreviewFlag (bool) override                 {}
    };

    //==============================================================================
    /** Makes the contexts of one property panel, so the panel decides which kind its changes carry. */
    class IPropertyChangeContextFactory
    {
    public:
        virtual ~IPropertyChangeContextFactory() = default;
        /** A new context for the source; the caller owns it. */
        virtual std::unique_ptr<PropertyChangeContext> createContext (HasProperties* source) = 0;
    };

    /** Makes PropertyChangeContext. */
    class PropertyChangeContextFactoryImpl : public IPropertyChangeContextFactory
    {
    public:
        std::unique_ptr<PropertyChangeContext> createContext (HasProperties* source) override;
    };

    /** Makes PropertyChangeContext2. */
    class PropertyChangeContextFactory2Impl : public IPropertyChangeContextFactory
    {
    public:
        std::unique_ptr<PropertyChangeContext> createContext (HasProperties* source) override;
    };

    //==============================================================================
    /** The project's current render area in preview pixels as the main viewport shows it, or none
        while no render area is set (the context is not used). Returned by value. */
    std::optional<juce::Rectangle<int>> getRenderAreaForContext (PropertyChangeContext* context);

    /** Sets the main viewport's busy flag, when there is a main viewport (the context is not used). */
    void setViewportBusyForContext (PropertyChangeContext* context, bool busy);
}
