# Run by cmake -P: turns a mingw-w64 import library into one that loads its DLLs on the
# first call into them instead of at the program's start. Each DLL the library names gets
# a delay-load part made by dlltool; whatever else the library holds (GUIDs and other
# static objects) is kept as it is.
#   -DORIGINAL=<import library> -DOUTPUT=<library to write> -DNM= -DAR= -DDLLTOOL= -DOBJDUMP=
cmake_minimum_required(VERSION 3.20)
get_filename_component(output_name "${OUTPUT}" NAME_WE)
set(work "${OUTPUT}.parts")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/members")

execute_process(COMMAND "${NM}" -A "${ORIGINAL}" OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" symbols "${symbols}")
set(dlls)
foreach(line IN LISTS symbols)
    # "<archive>:<member>:<value> I __imp_<name>"; a member of an import library is named
    # after its DLL: lib<dll>s<number>.o
    if(line MATCHES ":([^:]+):[0-9a-f]+ I __imp_([^ ]+)$")
        set(member "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        if(NOT member MATCHES "^lib(.+)s[0-9]+\\.o$")
            message(FATAL_ERROR "${ORIGINAL}: ${member} is not named after a DLL")
        endif()
        set(dll "${CMAKE_MATCH_1}")
        if(NOT dll IN_LIST dlls)
            list(APPEND dlls "${dll}")
            set(exports_${dll})
        endif()
        list(APPEND exports_${dll} "${name}")
    endif()
endforeach()
if(NOT dlls)
    message(FATAL_ERROR "${ORIGINAL} imports nothing")
endif()

set(script "CREATE ${OUTPUT}\n")
foreach(dll IN LISTS dlls)
    list(REMOVE_DUPLICATES exports_${dll})
    list(JOIN exports_${dll} "\n" exports)
    # The part's file name becomes its symbols' names: one of its own per DLL and library.
    string(MAKE_C_IDENTIFIER "${output_name}_${dll}" part)
    file(WRITE "${work}/${part}.def" "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND "${DLLTOOL}" --input-def "${part}.def" --dllname "${dll}.dll"
                            --output-delaylib "${part}.a"
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND script "ADDLIB ${work}/${part}.a\n")
endforeach()

execute_process(COMMAND "${AR}" x "${ORIGINAL}" WORKING_DIRECTORY "${work}/members"
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB members "${work}/members/*.o")
foreach(member IN LISTS members)
    execute_process(COMMAND "${OBJDUMP}" -h "${member}" OUTPUT_VARIABLE sections
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT sections MATCHES "\\.idata")
        string(APPEND script "ADDMOD ${member}\n")
    endif()
endforeach()
string(APPEND script "SAVE\nEND\n")
file(WRITE "${work}/script.mri" "${script}")
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${AR}" -M INPUT_FILE "${work}/script.mri" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${work}")
