#pragma once
// Large pages for the heap a scene lives in. A scene of thousands of creatures spreads its
// objects over hundreds of megabytes, and a frame that visits each of them once misses the
// processor's address-translation cache on nearly every object with 4 KiB pages; with 2 MiB
// pages a few hundred entries cover it all.
//
// The kernel is asked to gather the heap's pages into large ones in place (Linux 6.1 and later,
// unless large pages are switched off on the machine). It is a request: contents, addresses and
// results stay the same, and where the kernel cannot or will not, nothing changes.

namespace sk {

// Asks for the process heap (the main allocator's region) to be backed by large pages. Ranges
// already in large pages cost the kernel a look each; call it after a scene load has made its
// objects, not per frame. True when the kernel gathered the whole heap.
bool back_heap_with_huge_pages();

}  // namespace sk
