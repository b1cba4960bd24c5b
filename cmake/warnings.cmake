# The compiler warnings of every target, in one place: -Wall -Wextra -Wshadow, and
# -Werror as well when MARROWICK_WERROR is ON (CI builds that way).
add_library(marrowick_warnings INTERFACE)
target_compile_options(marrowick_warnings INTERFACE -Wall -Wextra -Wshadow
                                                    $<$<BOOL:${MARROWICK_WERROR}>:-Werror>)

# marrowick_warn_everywhere(DIRECTORY) links marrowick_warnings to every target that
# compiles code in DIRECTORY and the directories below it. The top-level CMakeLists.txt
# calls it once, after every directory is added, so that no target can miss the
# warnings, including one added later.
function(marrowick_warn_everywhere directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE marrowick_warnings)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    marrowick_warn_everywhere(${subdirectory})
  endforeach()
endfunction()
