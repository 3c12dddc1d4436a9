# The include check of one layer, run by every build (see px920layers.cmake):
#   cmake -DLAYER=<folder> -DUSES=<folder>|... -DROOT=<source dir>
#         -DFILES=<file>|... -DSTAMP=<file> -P checkincludes.cmake
# An #include "..." with a folder must name the layer's own folder or one that
# the layer uses; a name without a folder is a file of the same folder.
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" uses "${USES}")
set(allowed ${LAYER} ${uses})

set(reaching "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        if(NOT included MATCHES "/")
            continue()
        endif()
        if(included MATCHES "^\\.\\.?/")
            get_filename_component(folder "${file}" DIRECTORY)
            get_filename_component(absolute "${folder}/${included}" ABSOLUTE)
            file(RELATIVE_PATH included "${ROOT}" "${absolute}")
        endif()
        set(inside FALSE)
        foreach(layer IN LISTS allowed)
            string(LENGTH "${layer}/" length)
            string(SUBSTRING "${included}" 0 ${length} head)
            if(head STREQUAL "${layer}/")
                set(inside TRUE)
            endif()
        endforeach()
        if(NOT inside)
            file(RELATIVE_PATH shown "${ROOT}" "${file}")
            string(APPEND reaching "\n  ${shown}: #include \"${included}\"")
        endif()
    endforeach()
endforeach()

if(reaching)
    list(JOIN allowed "/, " names)
    message(FATAL_ERROR
        "Layer ${LAYER}/ may include only from ${names}/; these includes reach another layer:"
        "${reaching}\n"
        "Move the code to the layer it belongs to, or give the layer the use in CMakeLists.txt.")
endif()
file(WRITE "${STAMP}" "")
