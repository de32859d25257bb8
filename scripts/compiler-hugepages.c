// Preloaded into the compilers by scripts/with-compiler-hugepages.sh: asks
// the kernel for transparent huge pages on the compiler's large anonymous
// mappings (gcc's garbage-collected heap, glibc's larger blocks). Where the
// system gives them only on request (transparent_hugepage "madvise"), a
// compile otherwise takes a page fault for every 4 KiB it touches, and on a
// virtual machine each costs the host a fault of its own.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

enum { kHugePage = 2 << 20 };

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static void* (*next)(void*, size_t, int, int, int, off_t);
    if (next == NULL)
        next = (void* (*)(void*, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
    void* mapped = next(address, length, protection, flags, fd, offset);
    // Thread stacks stay on small pages: a linker's threads touch little of theirs.
    if (mapped != MAP_FAILED && (flags & MAP_ANONYMOUS) != 0 && (flags & MAP_STACK) == 0 && length >= kHugePage) {
        const int saved = errno;
        madvise(mapped, length, MADV_HUGEPAGE);
        errno = saved;
    }
    return mapped;
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));
