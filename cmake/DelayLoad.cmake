# Under Wine each DLL a program imports is loaded before its first line runs, and the static
# Qt inside tarnello.exe imports some twenty-five: before main, the program paid about
# 100 ms that a popup handed to the resident instance never uses (Direct3D, DirectWrite,
# the theme, COM, the shell, the common dialogs). These are loaded on their first call
# instead. What the hand-over itself calls (kernel32, advapi32, user32) stays imported as
# usual, and gdi32 and imm32, which user32 loads anyway.
set(TARNELLO_DELAY_LOADED
    authz comdlg32 d3d11 d3d9 dwmapi dwrite dxgi netapi32 ole32 oleaut32 runtimeobject
    shcore shell32 shlwapi userenv uxtheme version winmm wtsapi32)

# tarnello_delay_load(<target>): with TARNELLO_DELAY_LOAD, links <target> against
# delay-loading forms of the import libraries above. They are found before the toolchain's
# own under the same names, so Qt's -l<library> takes them.
function(tarnello_delay_load target)
    if(NOT TARNELLO_DELAY_LOAD)
        return()
    endif()
    set(dir "${PROJECT_BINARY_DIR}/delayload")
    if(NOT TARGET tarnello_delay_libraries)
        set(outputs)
        foreach(library IN LISTS TARNELLO_DELAY_LOADED)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${library}.a
                            OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${original}")
                message(FATAL_ERROR "no import library lib${library}.a")
            endif()
            set(output "${dir}/lib${library}.a")
            add_custom_command(OUTPUT "${output}"
                COMMAND ${CMAKE_COMMAND} -DORIGINAL=${original} -DOUTPUT=${output}
                    -DNM=${CMAKE_NM} -DAR=${CMAKE_AR} -DDLLTOOL=${CMAKE_DLLTOOL}
                    -DOBJDUMP=${CMAKE_OBJDUMP} -P ${PROJECT_SOURCE_DIR}/cmake/MakeDelayLib.cmake
                DEPENDS "${original}" ${PROJECT_SOURCE_DIR}/cmake/MakeDelayLib.cmake
                COMMENT "Delay-loading lib${library}.a" VERBATIM)
            list(APPEND outputs "${output}")
        endforeach()
        add_custom_target(tarnello_delay_libraries DEPENDS ${outputs})
        set_property(GLOBAL PROPERTY TARNELLO_DELAY_LIBRARIES "${outputs}")
    endif()
    get_property(outputs GLOBAL PROPERTY TARNELLO_DELAY_LIBRARIES)
    add_dependencies(${target} tarnello_delay_libraries)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${outputs})
    target_link_directories(${target} PRIVATE "${dir}")
    # The delay-loading helper writes into the import section, which some linkers make
    # read-only.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/WritableImports.sh $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()
