# The parts of the build that need packages beyond the compiler and zlib: the window
# program, marrowick-cli, the tests and the benchmarks. Each part is a cache entry:
#   AUTO (the default) builds the part when its packages are installed, and otherwise
#        leaves it out with a message that names what is missing;
#   ON   builds it, and stops the configure when a package is missing;
#   OFF  leaves it out.
# So a plain configure works on a machine with only the build packages, while the
# presets that scripts/test uses set ON and fail loudly instead of testing less.

# marrowick_part(PART DESCRIPTION) declares the cache entry PART.
function(marrowick_part part description)
  set(${part} AUTO CACHE STRING "${description}: AUTO, ON or OFF")
  set_property(CACHE ${part} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# marrowick_find_for_part(PART WHAT DEBIAN_PACKAGE RESULT <find_package arguments>)
# looks for a package that PART needs, unless PART is OFF, and sets RESULT to whether
# WHAT is built. A macro, so that what find_package sets stays visible to the caller.
macro(marrowick_find_for_part part what debian_package result)
  string(TOUPPER "${${part}}" _marrowick_wanted)
  set(${result} OFF)
  if(${part})  # AUTO or ON; a value that CMake reads as false is OFF
    find_package(${ARGN} QUIET)
    set(_marrowick_find_arguments ${ARGN})
    list(GET _marrowick_find_arguments 0 _marrowick_package)
    if(${_marrowick_package}_FOUND)
      set(${result} ON)
    elseif(_marrowick_wanted STREQUAL "AUTO")
      message(STATUS "Not building ${what}: ${_marrowick_package} was not found "
                     "(Debian package ${debian_package}; ${part}=OFF skips this check)")
    else()
      message(FATAL_ERROR "${part} is ${${part}}, but ${_marrowick_package} was not found (for "
                          "${what}): install the Debian package ${debian_package}, or configure "
                          "with -D${part}=OFF")
    endif()
  endif()
endmacro()
