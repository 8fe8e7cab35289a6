# What makes the same source give the same program whoever builds it and wherever, as Debian's
# builds are reproducible: no folder of the build's reaches the binary (file names in the debug
# information and in the messages' source locations are written relative to the source folder,
# and the build folder's as "build"), so that its build ID, a hash of the linked program, is
# the same too. The package takes its times from the last commit (desktop/packaging.cmake).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." FUSEFIELD_HAS_FILE_PREFIX_MAP)
if(FUSEFIELD_HAS_FILE_PREFIX_MAP)
    # The build folder may lie inside the source folder; the later map wins where both match.
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                        "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
