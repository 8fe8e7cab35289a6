# Runs shellcheck on every shell script of the project: the tools, the tests' scripts and CI's.
# The scripts are found when the test runs, so a new one is checked without being listed.
file(GLOB_RECURSE scripts RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/tools/*.sh ${SOURCE_DIR}/tests/*.sh ${SOURCE_DIR}/.ci/*)
list(TRANSFORM scripts PREPEND ${SOURCE_DIR}/)
if(NOT scripts)
    message(FATAL_ERROR "no shell scripts found under ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${SHELLCHECK} ${scripts} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "shellcheck finds the faults above")
endif()
