#pragma once

// Included by a test that makes allocations fail (a capped address space, a
// request larger than any machine has): the sanitizer's allocator must then
// return nothing, as the system's does, rather than end the test itself.
// Include it in one source file of the test program only.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVALE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVALE_ASAN 1
#endif
#endif
#ifdef QUORVALE_ASAN
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
