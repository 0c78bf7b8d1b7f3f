// Whether the library's caches keep freed memory for reuse (TEtsNodeCache,
// TEtsSubIndexCache): not under AddressSanitizer, so that the sanitizer sees
// every node's and table's lifetime. Internal to the library.
#ifndef VARNOKEXT_SOURCE_ETSKEEPFREED_H
#define VARNOKEXT_SOURCE_ETSKEEPFREED_H

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ETS_KEEP_FREED = false;
#else
constexpr bool ETS_KEEP_FREED = true;
#endif

#endif
