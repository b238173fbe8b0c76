#pragma once

#include <fstream>
#include <string>

namespace quill::bench
{
    /** A value of /proc/self/status in MB ("VmRSS" resident now, "VmHWM" the peak). */
    inline double statusMegabytes (const std::string& key)
    {
        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind (key + ":", 0) == 0)
                return std::stod (line.substr (key.size() + 1)) / 1024.0;   // the line is in kB
        return 0.0;
    }

    /** Sets the peak resident size back to the current one. */
    inline void resetPeakMemory()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
    }
}
