#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One property group of a property panel: the panels sort an object's properties into its
        groups. */
    class PropertyGroup
    {
    public:
        PropertyGroup (const juce::String& groupName, int groupNumber, bool groupFlag)
            : name (groupName), id (groupNumber), flag (groupFlag) {}
        virtual ~PropertyGroup() = default;

        juce::String name;
        int id = 0;
        juce::Uuid groupId;
        bool flag = false;
    };

    /** What offers property groups to the property panels. */
    class IHasPropertyGroups
    {
    public:
        virtual ~IHasPropertyGroups() = default;

        /** Appends the groups offered now (none is a valid answer); the owner keeps them. */
        virtual void getPropertyGroups (juce::Array<PropertyGroup*>& groups) = 0;
    };
}
