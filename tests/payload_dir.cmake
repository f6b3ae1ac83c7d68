# Configures the project with a payload folder that lacks a program and with
# one that holds all seven: only the first stops, naming the missing file.
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -P payload_dir.cmake

set(models "Tarvo-M210" "Tarvo-K330R" "Brelm-M440" "Tarvo-Q0575C"
           "Brelm-Q0975C" "Zarn-K1380LT" "Brelm VX-Q1390C")

function(configure_with payload_dir result_var output_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${payload_dir}-build
                "-DLAUNCHER_PAYLOAD_DIR=${payload_dir}"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
foreach(model IN LISTS models)
    file(WRITE "${WORK_DIR}/complete/${model}.exe" "${model}")
    if(NOT model STREQUAL "Brelm VX-Q1390C")
        file(WRITE "${WORK_DIR}/partial/${model}.exe" "${model}")
    endif()
endforeach()

configure_with(${WORK_DIR}/partial result output)
if(result EQUAL 0)
    message(FATAL_ERROR "configure accepted a payload folder without Brelm VX-Q1390C.exe")
endif()
if(NOT output MATCHES "partial/Brelm VX-Q1390C\\.exe")
    message(FATAL_ERROR "configure did not name the missing file:\n${output}")
endif()
if(output MATCHES "partial/Tarvo-M210\\.exe")
    message(FATAL_ERROR "configure named a file that is present:\n${output}")
endif()

configure_with(${WORK_DIR}/complete result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure refused a complete payload folder:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
