#pragma once

namespace quill
{
    /** Bounds the C library's allocation arenas. By default every thread that allocates while the
        others hold theirs gets an arena of its own, up to eight per core, and each reserves 64 MB
        of address space: a render's workers and the whole-picture stages' helper threads then
        reserve a gigabyte or more that is never used, which a process under an address-space cap
        (`ulimit -v`) cannot give, and large pictures fail to fit though the memory is there.
        The bound is two arenas a core, eight to 24. Blocks of 4 MB or more are mapped on their
        own whatever was freed before, so that freed band buffers do not stay resident in the
        arenas. Called once at start-up, before the workers
        start (and by the benchmarks that time the render, so that they time it as it runs). */
    void limitAllocationArenas() noexcept;
}
