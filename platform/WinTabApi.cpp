/*
 * Stands in for the system calls around a tablet library. A library is a function lookup
 * registered in this process: loadLibraryA finds it by name and returns a handle, getProcAddress
 * asks the handle for functions, and freeLibrary ends it. Mouse input goes to an installed sink
 * or, without one, moves the desktop pointer. The registered libraries and the sink are state of
 * the whole process, set and taken back by scope objects.
 */
#include "platform/WinTabApi.h"
#include <map>

namespace quill::platform::wintab
{
    const juce::StringArray& getFunctionNames()
    {
        static const juce::StringArray names { "WTOpenA", "WTInfoA", "WTGetA", "WTSetA", "WTPacket", "WTClose", "WTEnable",
                                               "WTOverlap", "WTSave", "WTConfig", "WTRestore", "WTExtSet", "WTExtGet",
                                               "WTQueueSizeGet", "WTQueueSizeSet", "WTDataPeek", "WTPacketsGet" };
        return names;
    }
}

namespace quill::platform
{
    namespace
    {
        // What a ModuleHandle points to. It carries its own copy of the lookup, so it still
        // answers after the library is no longer registered. Each load makes a new one, which must
        // be freed once.
        struct LoadedLibrary
        {
            juce::String name;
            InProcessLibrary functions;
        };

        std::map<juce::String, InProcessLibrary>& knownLibraries()
        {
            static std::map<juce::String, InProcessLibrary> known;
            return known;
        }

        std::function<void (const MouseInput&)>& inputSink()
        {
            static std::function<void (const MouseInput&)> sink;
            return sink;
        }
    }

    ModuleHandle loadLibraryA (const char* name)
    {
        if (name == nullptr)
            return nullptr;
        // Windows matches library names without regard to case.
        for (auto& [known, functions] : knownLibraries())
            if (known.equalsIgnoreCase (name))
                return new LoadedLibrary { known, functions };
        return nullptr;
    }

    void* getProcAddress (ModuleHandle module, const char* functionName)
    {
        auto* library = static_cast<LoadedLibrary*> (module);
        if (library == nullptr || functionName == nullptr || ! library->functions)
            return nullptr;
        return library->functions (functionName);
    }

    void freeLibrary (ModuleHandle module)
    {
        delete static_cast<LoadedLibrary*> (module);
    }

    ScopedInProcessLibrary::ScopedInProcessLibrary (const juce::String& n, InProcessLibrary functions) : name (n)
    {
        knownLibraries()[name] = std::move (functions);
    }

    ScopedInProcessLibrary::~ScopedInProcessLibrary()
    {
        knownLibraries().erase (name);
    }

    juce::pointer_sized_uint getModuleInstanceHandle()
    {
        // Only the address counts: it is not zero and stays the same for the whole run.
        static const int anchor = 0;
        return (juce::pointer_sized_uint) &anchor;
    }

    void sendInput (const MouseInput& input)
    {
        if (auto& sink = inputSink())
        {
            sink (input);
            return;
        }
        // Without a sink only absolute positions have an effect; the button flags are not looked
        // at.
        if ((input.flags & MOUSEEVENTF_ABSOLUTE) == 0)
            return;
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        {
            // Scales 0..65535 to the display's area: with a left edge at 0 and a width of 1920, dx
            // 32767 gives 959. The product is taken in 64 bits so that it cannot overflow.
            const auto area = display->totalArea;
            juce::Desktop::setMousePosition ({ area.getX() + (int) ((juce::int64) input.dx * area.getWidth() / 65535),
                                               area.getY() + (int) ((juce::int64) input.dy * area.getHeight() / 65535) });
        }
    }

    // Keeps the sink that was there for the destructor to put back, so nested sinks must end in
    // reverse order.
    ScopedInputSink::ScopedInputSink (std::function<void (const MouseInput&)> sink) : previous (std::move (inputSink()))
    {
        inputSink() = std::move (sink);
    }

    ScopedInputSink::~ScopedInputSink()
    {
        inputSink() = std::move (previous);
    }

    juce::uint32 getTickCount()
    {
        return juce::Time::getMillisecondCounter();
    }

    int mulDiv (int a, int b, int c) noexcept
    {
        if (c == 0)
            return -1;
        const juce::int64 product = (juce::int64) a * (juce::int64) b;
        // The sign is set aside so that adding half the divisor rounds away from zero: for -7, 1
        // and 2 the size is (7 + 1) / 2 = 4 and the result -4.
        const bool negative = (product < 0) != (c < 0);
        const juce::uint64 magnitude = (juce::uint64) (product < 0 ? -product : product);
        const juce::uint64 divisor = (juce::uint64) (c < 0 ? -(juce::int64) c : (juce::int64) c);
        const juce::uint64 rounded = (magnitude + divisor / 2) / divisor;   // halves away from zero
        // A negative result may be one larger in size, as an int reaches down to -2147483648.
        if (rounded > (juce::uint64) std::numeric_limits<int>::max() + (negative ? 1u : 0u))
            return -1;
        return negative ? (int) -(juce::int64) rounded : (int) rounded;
    }
}
