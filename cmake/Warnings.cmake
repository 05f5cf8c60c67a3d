# Compiler warnings for lanerush's own targets. Third-party code (Debian's GoogleTest, stb, and
# so on) is never given these flags: call lanerush_warnings() only on targets built from this
# repository's sources.
#
#   include(Warnings)
#   add_library(lanerush_core ...)
#   lanerush_warnings(lanerush_core)
#
# LANERUSH_WERROR turns every warning into an error. It is off for day-to-day builds; run-tests
# and .ci/run switch it on under CI (CI=true) or when LANERUSH_WERROR=ON is in the environment.
include_guard(GLOBAL)

option(LANERUSH_WERROR "Treat compiler warnings in lanerush's own code as errors" OFF)

function(lanerush_warnings target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "lanerush_warnings: '${target}' is not a target")
  endif()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    # Flags given here would leak into everything that links it; warn on the targets that
    # compile its headers instead.
    message(FATAL_ERROR "lanerush_warnings: '${target}' is an interface library and compiles nothing")
  endif()

  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- $<$<BOOL:${LANERUSH_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic
      $<$<BOOL:${LANERUSH_WERROR}>:-Werror>)
  endif()
endfunction()
