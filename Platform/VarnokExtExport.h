// VARNOKEXT_API marks what the library exports.
//
// VARNOKEXT_BUILDING is set while the library itself is compiled (private to
// its target); VARNOKEXT_SHARED is set for everyone who uses it as a shared
// library. On Windows that gives dllexport / dllimport; elsewhere default
// visibility, the library being compiled with hidden visibility otherwise.
#ifndef VARNOKEXT_PLATFORM_EXPORT_H
#define VARNOKEXT_PLATFORM_EXPORT_H

#if defined(_WIN32)
#  if defined(VARNOKEXT_BUILDING)
#    define VARNOKEXT_API __declspec(dllexport)
#  elif defined(VARNOKEXT_SHARED)
#    define VARNOKEXT_API __declspec(dllimport)
#  else
#    define VARNOKEXT_API
#  endif
#else
#  if defined(VARNOKEXT_BUILDING) || defined(VARNOKEXT_SHARED)
#    define VARNOKEXT_API __attribute__((visibility("default")))
#  else
#    define VARNOKEXT_API
#  endif
#endif

#endif
