# A short fair monkey run: it must end cleanly, name every screen it was given, and give each at least 2 % of
# the events.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --headless --monkey 6000 --fair --seed 5 --assets ${ASSETS} --data ${WORK}/data
                        --pictures ${WORK}/pictures
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_QUIET)
message("${out}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the fair monkey run failed with ${status}")
endif()
string(REGEX MATCHALL "monkey: screen [A-Za-z0-9_]+ +events +[0-9]+ \\( *[0-9.]+ %\\)" rows "${out}")
list(LENGTH rows n)
if(n LESS 11)
    message(FATAL_ERROR "the run reported ${n} screens; the app has at least 11")
endif()
foreach(row ${rows})
    string(REGEX REPLACE ".*screen ([A-Za-z0-9_]+) .*\\( *([0-9.]+) %\\)" "\\1;\\2" parts "${row}")
    list(GET parts 0 name)
    list(GET parts 1 share)
    if(share LESS 2.0)
        message(FATAL_ERROR "${name} had ${share} % of the events, below the 2 % every screen must get")
    endif()
endforeach()
