# Tests that open a real window: each runs inside its own Xvfb server (cmake/with-display), so
# they pass on machines without a display, never show windows on a developer's desktop, and can
# run in parallel.
#
#   include(Display)
#   lanerush_add_display_test(NAME window_smoke COMMAND lanerush --frames 10 --screenshot out.png
#                             [WORKING_DIRECTORY dir] [LABELS more labels])
#
# COMMAND's first word may be an executable target. Every such test carries the label "display"
# (ctest -L display / -LE display).
include_guard(GLOBAL)

set(LANERUSH_WITH_DISPLAY "${CMAKE_CURRENT_LIST_DIR}/with-display"
    CACHE INTERNAL "Wrapper that gives a command its own Xvfb display")

function(lanerush_add_display_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;WORKING_DIRECTORY" "COMMAND;LABELS")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "lanerush_add_display_test: NAME and COMMAND are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lanerush_add_display_test(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  list(POP_FRONT arg_COMMAND program)
  if(TARGET ${program})
    set(program "$<TARGET_FILE:${program}>")
  endif()

  set(extra)
  if(arg_WORKING_DIRECTORY)
    list(APPEND extra WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
  endif()
  # Under AddressSanitizer the GL libraries stay loaded to the end (see cmake/with-display).
  set(wrapper "${LANERUSH_WITH_DISPLAY}")
  if("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize=[^ ]*address")
    list(APPEND wrapper --keep-gl-loaded)
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${wrapper} "${program}" ${arg_COMMAND} ${extra})
  set(labels display ${arg_LABELS})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${labels}")
endfunction()
