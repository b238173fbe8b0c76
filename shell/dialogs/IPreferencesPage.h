#pragma once

namespace quill
{
    /** One page of the preferences dialog. On OK the dialog validates and applies the pages that
        have changes and combines the page bits of the applied ones into its result; on Cancel it
        calls every page's cancel. */
    class IPreferencesPage
    {
    public:
        virtual ~IPreferencesPage() = default;

        /** True when the page has something to apply. */
        virtual bool hasChanges() = 0;

        /** Stores the page's values; false refuses (the dialog stays open). */
        virtual bool apply() = 0;

        /** False when the page's input cannot be applied (the dialog stays open). */
        virtual bool validate() = 0;

        /** Called on every page when the dialog is cancelled. */
        virtual void cancel() {}

        /** The bit the page stands for in the dialog's result. */
        virtual int getPageBit() const = 0;
    };
}
