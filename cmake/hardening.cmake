# The hardening flags that Debian builds its packages with, for every build of this project.
# Each flag is used only where the compiler or linker takes it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "FUSEFIELD_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
        add_compile_options(${flag})
    endif()
endforeach()

# Fortified library calls need the optimiser's knowledge of object sizes, and glibc warns
# without it; the sanitizers check the same calls more thoroughly, and in their own way.
if(NOT FUSEFIELD_SANITIZE)
    add_compile_options(
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

check_linker_flag(CXX "LINKER:-z,relro,-z,now" FUSEFIELD_HAS_BIND_NOW)
if(FUSEFIELD_HAS_BIND_NOW)
    add_link_options("LINKER:-z,relro,-z,now")
endif()
