# Settings for VarnokExt's own targets only; nothing here leaks into callers.

set(VARNOKEXT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# Warnings (as errors when VARNOKEXT_WERROR) and, when asked, the sanitizers.
function(varnok_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VARNOKEXT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(VARNOKEXT_SANITIZE)
    target_compile_options(${target} PRIVATE ${VARNOKEXT_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${VARNOKEXT_SANITIZER_FLAGS})
  endif()
  if(WIN32)
    # No MinGW runtime DLLs to ship beside ours (or to find under Wine).
    target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++ -static)
  endif()
endfunction()
