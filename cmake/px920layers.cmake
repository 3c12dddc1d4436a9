# The layers of the program. Each is a folder and a static library that links
# only the layers it uses, and each build checks that its sources include only
# from those layers (a static library alone would build with a wrong include:
# every library sees the whole source tree).
#
# px920_layer(<target> FOLDER <folder> [USES <folder>...] [LIBS <library>...]
#             [EXCLUDE <file>...] [EXTRA <source>...])
# USES lists every layer the folder may include from, the indirect ones too.
# A folder without sources makes no library; layers that use it skip it.
#
# With PX920_UNITY a layer is compiled in batches of PX920_UNITY_BATCH sources,
# one translation unit each, so the Qt headers are parsed once per batch. A
# batch shares one file scope: file-local names (anonymous namespaces, static
# helpers, enums) must not meet a neighbour's of the same name.

option(PX920_UNITY "Compile the layers in batches of sources (unity build)" ON)
set(PX920_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

set(PX920_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/checkincludes.cmake)

function(px920_layer target)
    cmake_parse_arguments(L "" "FOLDER" "USES;LIBS;EXCLUDE;EXTRA" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${L_FOLDER}/*.cpp ${CMAKE_SOURCE_DIR}/${L_FOLDER}/*.h)
    foreach(excluded IN LISTS L_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${excluded})
    endforeach()
    if(NOT sources)
        return()
    endif()

    add_library(${target} STATIC ${sources} ${L_EXTRA})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    set_property(GLOBAL PROPERTY PX920_LAYER_${L_FOLDER} ${target})
    foreach(used IN LISTS L_USES)
        get_property(library GLOBAL PROPERTY PX920_LAYER_${used})
        if(library)
            target_link_libraries(${target} PUBLIC ${library})
        endif()
    endforeach()
    target_link_libraries(${target} PUBLIC ${L_LIBS})
    if(PX920_UNITY)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PX920_UNITY_BATCH})
    endif()

    string(REPLACE ";" "|" files "${sources}")
    string(REPLACE ";" "|" uses "${L_USES}")
    set(stamp ${CMAKE_BINARY_DIR}/layers/${target}.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYER=${L_FOLDER} -DUSES=${uses} -DROOT=${CMAKE_SOURCE_DIR}
                -DFILES=${files} -DSTAMP=${stamp} -P ${PX920_CHECK_SCRIPT}
        DEPENDS ${sources} ${PX920_CHECK_SCRIPT}
        COMMENT "Checking the includes of ${L_FOLDER}/"
        VERBATIM)
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
endfunction()
