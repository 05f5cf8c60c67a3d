# LANERUSH_VERSION_TEXT: what `lanerush --version` prints. The project version, followed by the
# description of the checked-out commit (git describe) when the sources are a git checkout:
#   0.1 (v0.1-12-g1a2b3c4)   or   0.1 (1a2b3c4)   without tags;   0.1 from a source archive.
# Configuring again follows a new commit: the files git moves on a commit or a checkout are
# configure dependencies.
include_guard(GLOBAL)

set(LANERUSH_VERSION_TEXT "${PROJECT_VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always
                  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE describe_status
                  OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(describe_status EQUAL 0 AND describe)
    set(LANERUSH_VERSION_TEXT "${PROJECT_VERSION} (${describe})")
  endif()
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --symbolic-full-name HEAD
                  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE head_ref
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(watched HEAD packed-refs)
  if(head_ref MATCHES "^refs/")
    list(APPEND watched "${head_ref}")
  endif()
  foreach(name ${watched})
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --path-format=absolute --git-path "${name}"
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(path AND EXISTS "${path}")
      set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    endif()
  endforeach()
endif()
