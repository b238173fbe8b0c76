#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** The data of an older installed version, as the Help menu's "Copy data files from prior
        version" reaches it: the installation helpers belong to the application, which installs this
        while the window exists. Without it the command is inactive. Message thread. */
    class IPriorVersionData
    {
    public:
        virtual ~IPriorVersionData() = default;

        /** True when an installation of an older version with data was found. */
        virtual bool hasPriorVersionData() = 0;

        /** Copies the older version's data files into the user data folder; true when files were
            copied. */
        virtual bool copyPriorVersionDataFiles() = 0;

        /** The older version's style database file, or a null file. */
        virtual juce::File getPriorStyleDatabaseFile() = 0;
    };

    /** The installed prior-version data. */
    struct PriorVersionData : ServiceSlot<PriorVersionData, IPriorVersionData> {};
}
