#pragma once

// For loops that move bytes between interleaved and planar rows. The x86-64
// baseline has no byte shuffle, so such a loop takes a byte at a time; where
// the toolchain can choose at load time (ELF), a function marked with this is
// also built for SSSE3, whose shuffle moves sixteen bytes at once, and the
// processor's best version is taken at start.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define BYTE_SHUFFLE_CLONES __attribute__((target_clones("ssse3", "default")))
#else
#define BYTE_SHUFFLE_CLONES
#endif
