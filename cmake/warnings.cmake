# The warnings every target of the project is compiled with, as errors where FUSEFIELD_WERROR
# asks for that (the ci preset does). They live on an interface target rather than in the
# folders' global options; fusefield_warn_everywhere() links it into every target that compiles
# code, so a new target cannot be left out.
add_library(fusefield_warnings INTERFACE)
target_compile_options(fusefield_warnings INTERFACE -Wall -Wextra -Wpedantic
                                                    $<$<BOOL:${FUSEFIELD_WERROR}>:-Werror>)

function(fusefield_warn_targets_in dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE fusefield_warnings)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        fusefield_warn_targets_in(${subdir})
    endforeach()
endfunction()

# Call once, after every folder has been added.
function(fusefield_warn_everywhere)
    fusefield_warn_targets_in(${PROJECT_SOURCE_DIR})
endfunction()
