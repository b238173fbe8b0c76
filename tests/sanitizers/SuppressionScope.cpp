// What the AddressSanitizer suppression for the class library's edge tables hides, shown on a
// stand-in of the same name (the program is built alone, without the class library):
//   overlap-in-edge-table   an overlapping memcpy inside EdgeTable::intersectWithEdgeTableLine
//   overflow-in-edge-table  a memcpy there that reads past its block
//   overlap-elsewhere       an overlapping memcpy in any other function
// Only the first may pass silently; the two others must still be reported (suppression_scope.sh).

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace juce
{
    struct EdgeTable
    {
        static void intersectWithEdgeTableLine (int* line, int count, bool pastTheEnd);
    };

    // The library's copy: a line moved into the row after it, one element too many.
    __attribute__ ((noinline)) void EdgeTable::intersectWithEdgeTableLine (int* line, int count, bool pastTheEnd)
    {
        if (pastTheEnd)
            std::memcpy (line, line + count, (size_t) count * sizeof (int));
        else
            std::memcpy (line + count, line + 1, (size_t) count * sizeof (int));
    }
}

namespace
{
    __attribute__ ((noinline)) void copyLineElsewhere (int* line, int count)
    {
        std::memcpy (line + count, line + 1, (size_t) count * sizeof (int));
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    // The count arrives at run time, so the copies stay calls the sanitizer sees.
    volatile int count = 8;
    auto* block = static_cast<int*> (std::calloc (2 * (size_t) count, sizeof (int)));
    const char* mode = argv[1];

    if (std::strcmp (mode, "overlap-in-edge-table") == 0)
        juce::EdgeTable::intersectWithEdgeTableLine (block, count, false);
    else if (std::strcmp (mode, "overflow-in-edge-table") == 0)
        juce::EdgeTable::intersectWithEdgeTableLine (block, count + 1, true);
    else if (std::strcmp (mode, "overlap-elsewhere") == 0)
        copyLineElsewhere (block, count);
    else
        return 2;

    std::printf ("%s: not reported\n", mode);
    std::free (block);
    return 0;
}
