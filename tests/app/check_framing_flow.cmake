# Runs the framing flow script through the program and checks its event log: each expected record must come, in
# this order, within one frame (1/60 s) of its time. A screen's own sounds start while it is being created, so
# they come before its scene record, and a button's click comes right after the record of the screen it opens.
set(expected
    # type   name                          seconds
    "effect  sfx/kelvo.ogg                 0"
    "scene   SceneSplash                   0"
    "effect  sfx/SplashTavit.ogg           4"
    "scene   SceneLoading                  9.2"
    "effect  sfx/title.ogg                 10.35"
    "scene   SceneMenu                     10.35"
    "music   sfx/theme.ogg                 13.05"
    "effect  sfx/title_pilih_bermain.ogg   14.033333"
    "scene   SceneDialogGame               14.033333"
    "effect  sfx/touch.ogg                 14.033333"
    "scene   SceneMenu                     15.55"
    "effect  sfx/touch.ogg                 15.55"
    "effect  sfx/title_pilih_bermain.ogg   16.583333"
    "scene   SceneDialogGame               16.583333"
    "effect  sfx/touch.ogg                 16.583333"
    # Guess the number: the game tune, the first number 1 s in, the first answer.
    "music   sfx/gameplay.ogg              18.116667"
    "effect  sfx/title_bermain5.ogg        18.116667"
    "scene   SceneGameGuessTheNumber       18.116667"
    "effect  sfx/touch.ogg                 18.116667"
    "effect  sfx/5.ogg                     19.116667"
    "effect  sfx/sobek.ogg                 19.833333"
    # Ten answers, two of them right: one star, so applause, then the praise of the drawn expression.
    "music   sfx/theme.ogg                 55.433333"
    "effect  sfx/cringresult.ogg           55.433333"
    "scene   SceneResults                  55.433333"
    "effect  sfx/applause.ogg              55.933333"
    "effect  sfx/result1.ogg               55.933333"
    "effect  sfx/title.ogg                 57.083333"
    "scene   SceneMenu                     57.083333"
    "effect  sfx/touch.ogg                 57.083333"
    "scene   SceneDialogExit               58.6"
    "effect  sfx/touch.ogg                 58.6"
    "effect  sfx/touch.ogg                 59.633333"
    "host    showRate                      59.633333"
    "effect  sfx/touch.ogg                 60.166667")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --headless --seed 3 --assets ${ASSETS} --data ${WORK}/data --script ${SCRIPT}
                        --events ${WORK}/events.jsonl
                RESULT_VARIABLE status OUTPUT_VARIABLE replies ERROR_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program failed (${status}):\n${replies}")
endif()
file(STRINGS ${WORK}/events.jsonl lines)

set(next 0)
list(LENGTH lines count)
foreach(row IN LISTS expected)
    string(REGEX REPLACE " +" ";" row "${row}")
    list(GET row 0 want_kind)
    list(GET row 1 want_name)
    list(GET row 2 want_t)
    set(found OFF)
    while(next LESS count AND NOT found)
        list(GET lines ${next} line)
        math(EXPR next "${next} + 1")
        string(JSON type GET "${line}" type)
        set(kind "")
        set(name "")
        if(type STREQUAL "scene")
            set(kind scene)
            string(JSON name GET "${line}" name)
        elseif(type STREQUAL "sound")
            string(JSON kind GET "${line}" op)
            string(JSON name ERROR_VARIABLE no_name GET "${line}" name)
        elseif(type STREQUAL "host")
            set(kind host)
            string(JSON name GET "${line}" method)
        endif()
        if(kind STREQUAL want_kind AND name STREQUAL want_name)
            set(found ON)
            string(JSON t GET "${line}" t)
            # |t - want_t| <= 1/60, in microseconds to stay in integer arithmetic.
            foreach(v t want_t)
                if(NOT "${${v}}" MATCHES "^([0-9]+)(\\.([0-9]*))?$")
                    message(FATAL_ERROR "unreadable time ${${v}} in ${line}")
                endif()
                set(whole "${CMAKE_MATCH_1}")
                set(frac "${CMAKE_MATCH_3}000000")
                string(SUBSTRING "${frac}" 0 6 frac)
                string(REGEX REPLACE "^0+" "" frac "${frac}")
                if(frac STREQUAL "")
                    set(frac 0)
                endif()
                math(EXPR ${v}_us "${whole} * 1000000 + ${frac}")
            endforeach()
            math(EXPR diff "${t_us} - ${want_t_us}")
            if(diff LESS -16667 OR diff GREATER 16667)
                message(FATAL_ERROR "${want_kind} ${want_name} at ${t} s, expected ${want_t} s (within one frame)")
            endif()
        endif()
    endwhile()
    if(NOT found)
        message(FATAL_ERROR "no ${want_kind} ${want_name} (expected at ${want_t} s) after the records before it")
    endif()
endforeach()

# Later ends the app: no screen appears after the exit dialog.
foreach(i RANGE ${next} ${count})
    if(i LESS count)
        list(GET lines ${i} line)
        string(JSON type GET "${line}" type)
        if(type STREQUAL "scene")
            message(FATAL_ERROR "a screen appeared after Later: ${line}")
        endif()
    endif()
endforeach()
