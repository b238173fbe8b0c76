#pragma once

#include "model/filter/GenericFilter.h"

namespace quill
{
    /** Makes a filter of one class, constructed with its name and description. */
    using FilterConstructor = GenericFilter* (*) (const juce::String& name, const juce::String& description);

    /** Makes an empty coded complex filter of one class: one that builds no inner graph, because
        its graph is about to be read from a "complexFilter" element. */
    using EmptyCodedFilterConstructor = GenericFilter* (*)();

    /** One class of the factory's case table, as a filter library installs it. */
    struct FilterClassRegistration
    {
        int typeId;
        const char* className;                              ///< must be the case table's class for the id
        FilterConstructor construct;
        EmptyCodedFilterConstructor constructEmpty = nullptr;   ///< coded complex filters only
    };

    /** Result codes of createFilter. */
    namespace FilterFactoryResult
    {
        enum
        {
            created      = ResultCode::ok,
            noObject     = ResultCode::failed,         ///< construction yielded no object
            nullOut      = ResultCode::nullArgument,
            unknownType  = ResultCode::notFound        ///< no case for the type id, or its class is not installed
        };

        static_assert (created == 0);
        static_assert (noObject == 1);
        static_assert (nullOut == 2);
        static_assert (unknownType == 13);
    }

    //==============================================================================
    /** Makes a new built-in filter from its type id.

        The factory's case table maps every built-in type id to its class; it is the only place that
        does. A class that lives in the graph's own libraries is constructed directly; the classes
        of the filter libraries above the graph are installed into the table at start-up with
        registerFilterClasses, each library handing over its own small table. A type whose case has
        no class installed answers 13, as a type without a case does.

        The new filter gets its name and description from the catalogue ("Name Not Found" and
        "Decription Not Found" for a type without an entry), is invalidated over its whole output,
        and, when the catalogue has an entry, takes the entry's partial-rendering flag and a bypass
        input checked against its pins: -1 stays; -2 stays when output pin 0 carries an image or a
        curve; an index b stays when output pin 0 and input pin b both exist and carry images of the
        same format; anything else becomes -1.

        @returns 0 with the filter in `out`; 2 when `out` is null; 13 when there is no class for the
                 type (out untouched); 1 when construction yielded no object (out untouched). The
                 factory keeps no reference: the first counted holder keeps the filter alive.
    */
    int createFilter (int typeId, GenericFilter::Ptr* out);

    /** Installs classes into the case table. An entry whose type id has no case, or whose class
        name differs from the case's, is refused and logged; the others are installed (a second
        installation for one id replaces the first).

        @returns the number of entries refused (0 when all were installed). */
    int registerFilterClasses (const FilterClassRegistration* entries, int numEntries);

    /** Removes what was installed for one type id; a class of the graph's own libraries comes
        back in its place (for tests and shut-down). */
    void unregisterFilterClass (int typeId);

    /** The class the case table names for a type id, or null when there is no case. */
    const char* getFilterClassName (int typeId);

    /** True when createFilter can make the type now. */
    bool hasFilterClass (int typeId);

    /** An empty coded complex filter of the type (see EmptyCodedFilterConstructor), or null when
        the type has no such class installed. */
    GenericFilter::Ptr createEmptyCodedFilter (int typeId);
}
