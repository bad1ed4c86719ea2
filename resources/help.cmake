# The help file quillbay.chm, compiled from the Chinese HTML pages in help/
# with chmcmd (Debian package fp-utils) and staged beside the program.
#
# The pages are kept in UTF-8. A help file for Chinese (language 0x804) has
# its contents and index read as GBK by the viewers, so every text file is
# converted to GBK on the way (characters GBK lacks are written as HTML
# character references in the sources).
#
# Included by resources/CMakeLists.txt it sets up the build; run with
# "cmake -P" it does the compiling (the variables come from -D options).

if(CMAKE_SCRIPT_MODE_FILE)
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    file(GLOB sources ${SOURCE}/*)
    foreach(src ${sources})
        get_filename_component(name ${src} NAME)
        if(name MATCHES "\\.(html|hhc|hhk|hhp)$")
            file(READ ${src} text)
            string(REPLACE "charset=utf-8" "charset=gbk" text "${text}")
            file(WRITE ${WORK}/${name}.utf8 "${text}")
            execute_process(COMMAND ${ICONV} -f UTF-8 -t GBK
                INPUT_FILE ${WORK}/${name}.utf8 OUTPUT_FILE ${WORK}/${name}
                ERROR_VARIABLE err RESULT_VARIABLE rc)
            file(REMOVE ${WORK}/${name}.utf8)
            if(NOT rc EQUAL 0)
                message(FATAL_ERROR "help/${name}: cannot be written in GBK: ${err}"
                    "Write characters that GBK lacks as HTML character references (&#x...;).")
            endif()
        else()
            file(COPY ${src} DESTINATION ${WORK})
        endif()
    endforeach()
    execute_process(COMMAND ${CHMCMD} --html-scan quillbay.hhp
        WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/quillbay.chm OR out MATCHES "Warning|[Ee]rror")
        message(FATAL_ERROR "chmcmd could not compile the help file:\n${out}${err}")
    endif()
    file(COPY_FILE ${WORK}/quillbay.chm ${OUTPUT})
    return()
endif()

find_program(QB_CHMCMD chmcmd)
if(NOT QB_CHMCMD)
    message(FATAL_ERROR
        "chmcmd was not found, so the help file quillbay.chm cannot be built. "
        "Install the Debian package fp-utils (scripts/setup.sh installs it), then configure again.")
endif()
find_program(QB_ICONV iconv)
if(NOT QB_ICONV)
    message(FATAL_ERROR "iconv was not found; it converts the help pages to GBK (Debian package libc-bin).")
endif()

file(GLOB QB_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/help/*)
add_custom_command(
    OUTPUT ${QB_STAGE_DIR}/quillbay.chm
    COMMAND ${CMAKE_COMMAND}
        -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/help
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/help
        -DCHMCMD=${QB_CHMCMD} -DICONV=${QB_ICONV}
        -DOUTPUT=${QB_STAGE_DIR}/quillbay.chm
        -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${QB_HELP_SOURCES} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Compiling the help file quillbay.chm"
    VERBATIM)
add_custom_target(quillbay_help ALL DEPENDS ${QB_STAGE_DIR}/quillbay.chm)
