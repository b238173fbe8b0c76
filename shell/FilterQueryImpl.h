#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    class HasProperties;
    class GenericFilter;

    /** Finds a filter by global id: among the graph editor's nodes first, then in the active
        object's graph. Stateless. */
    class FilterQueryImpl : public Singleton<FilterQueryImpl>
    {
    public:
        /** The filter's property interface, or null. */
        HasProperties* findFilter (const juce::Uuid& id);

        /** The graph editor's search (the shell installs it while the graph editor exists). */
        void setGraphEditorSearch (std::function<GenericFilter* (const juce::Uuid&)> search)  { graphEditorSearch = std::move (search); }

    private:
        std::function<GenericFilter* (const juce::Uuid&)> graphEditorSearch;
    };
}
