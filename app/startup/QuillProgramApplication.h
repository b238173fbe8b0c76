#pragma once

#include "app/startup/QuillApplication.h"
#include "app/hostconnection/PluginConnectionImpl.h"

namespace quill
{
    /** The program's application object: the application with the host plug-in's bridge
        installed, so that "runasplugin" serves the plug-in. (Tests run the application without a
        bridge.) The bridge does nothing until start-up connects it in plug-in mode. */
    class QuillProgramApplication : public QuillApplication
    {
    public:
        QuillProgramApplication()
        {
            registerHostConnectionClasses();
        }

    private:
        PluginConnectionImpl bridge;
        PluginConnection::Bridge::Scoped registration { bridge };
    };
}
