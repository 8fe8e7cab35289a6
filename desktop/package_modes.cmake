# Run by cpack once it has made the package. cpack's ar archive gives each of its three members
# (debian-binary, control.tar.gz, data.tar.gz) the mode its file had, which the builder's umask
# chose; this writes 100644 into each member's header instead, as dpkg-deb writes it, so that
# the package is the same under any umask. (Each header is 60 bytes after the archive's 8 of
# magic: the mode is its 8 bytes at 40, the size its 10 at 48, and a member is padded to even.)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE "${package}" size)
    set(offset 8)
    while(offset LESS size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 length)
        string(STRIP "${length}" length)
        if(NOT length MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_at "${offset} + 40")
        execute_process(
            COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
                    sh "${package}" ${mode_at}
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${package}: could not set the mode of the member at ${offset}")
        endif()
        math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
    endwhile()
endforeach()
