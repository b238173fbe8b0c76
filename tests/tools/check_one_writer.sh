#!/usr/bin/env bash
# Fails when the program's libraries save a file by another way than the one writer
# (io/SafeFileWriter), the class library's unpack, move and copy included: its copy
# deletes the target first and never checks its last buffered write, and its move falls back to
# that copy across file systems. Writing into a SafeFileWriter transaction's temporary file is
# the writer's own way for code that must name a file itself. Allowed apart from that:
#   io/                            the writer itself
#   imagecache/ImageCacheItem.cpp  the image cache's swap files: scratch data, every write checked
#   shell/ClipboardImages.cpp      a temporary file handed to xclip
# Build tools (resources/tools, shippedstyles/tools), tests, the plug-in's test host, benchmarks
# and fuzz targets are not the program.
set -u
top="${1:-$(dirname "$0")/../..}"
cd "$top" || exit 2

pattern='FileOutputStream|replaceWithData|replaceWithText|std::ofstream|fopen *\([^)]*"[wa]|uncompressTo|uncompressEntry|moveFileTo|copyFileTo|copyDirectoryTo'
hits=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" . \
        --exclude-dir=.git --exclude-dir=tests --exclude-dir=bench --exclude-dir=fuzz --exclude-dir='build*' \
    | grep -v -E '^\./(io/|resources/tools/|shippedstyles/tools/|plugin/testhost/)' \
    | grep -v -E '^\./imagecache/ImageCacheItem\.cpp:|^\./shell/ClipboardImages\.cpp:' \
    | grep -v -E 'getTemporaryFile\(\)' \
    | grep -v -E '^[^:]+:[0-9]+: *(//|\*|/\*)')

if [ -n "$hits" ]; then
    echo "Files saved outside the one writer (io/SafeFileWriter):"
    echo "$hits"
    exit 1
fi
