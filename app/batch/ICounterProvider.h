#pragma once

namespace quill
{
    /** The counter of a running batch, as the renaming reads it. */
    class ICounterProvider
    {
    public:
        virtual ~ICounterProvider() = default;

        /** The 1-based number of the counter value to use now. */
        virtual int getCurrentIndex() = 0;
        /** The number of files of the batch. */
        virtual int getTotalCount() = 0;
    };
}
