// The browser engine frees some of its own objects through a base of another
// size, which AddressSanitizer reports as a new-delete type mismatch inside
// the engine's library. The operator suite runs the program, whose pages
// load the engine: that check is off for this binary and the browser
// element's tests only; every other check, and every other binary, keeps it.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ASAN_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZV_ASAN_BUILD 1
#endif

#ifdef ZV_ASAN_BUILD
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif
