# Compiler launcher of a payload bundle's first-pass object: runs the
# compiler, then rcc's second pass, whose result replaces the object. The
# programs' bytes so exist in one object file, not in two.
#   cmake -DOBJECT=<object> -P patch_bundle.cmake -- <rcc command> -- <compile command>
# The rcc command is rcc with the bundle's options and .qrc file, and
# without its pass.

set(rcc "")
set(compile "")
set(group 0)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(group LESS 2 AND CMAKE_ARGV${i} STREQUAL "--")
        math(EXPR group "${group} + 1")
    elseif(group EQUAL 1)
        list(APPEND rcc "${CMAKE_ARGV${i}}")
    elseif(group EQUAL 2)
        list(APPEND compile "${CMAKE_ARGV${i}}")
    endif()
endforeach()

execute_process(COMMAND ${compile} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "compiling ${OBJECT} failed")
endif()
execute_process(COMMAND ${rcc} --pass 2 --temp ${OBJECT} --output ${OBJECT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    # No unpatched object may look up to date.
    file(REMOVE ${OBJECT} ${OBJECT}.part)
    message(FATAL_ERROR "rcc could not write the data into ${OBJECT}")
endif()
file(RENAME ${OBJECT}.part ${OBJECT})
