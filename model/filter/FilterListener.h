#pragma once

namespace quill
{
    class GenericFilter;
    class Property;
    class PropertyChangeContext;

    /** Hears about changes of a filter that its graph-editor node or its scene object shows. */
    class FilterListener
    {
    public:
        virtual ~FilterListener() = default;

        /** A property of the filter changed (property may be null). */
        virtual void filterPropertyChanged (GenericFilter* filter, Property* property, PropertyChangeContext* context) = 0;

        /** The filter's content moved by an offset. */
        virtual void filterMovedBy (GenericFilter* filter, float dx, float dy) = 0;

        /** The filter's content moved to a position. */
        virtual void filterMovedTo (GenericFilter* filter, float x, float y) = 0;

        /** The source's newly loaded picture asks for its size to be chosen; a listener may throw
            LoadingAbortedException to abort the load. */
        virtual void filterImageNeedsSizing (GenericFilter* filter) {}

        /** The filter's source content was replaced (reloaded). */
        virtual void filterSourceReplaced (GenericFilter* filter) {}
    };
}
