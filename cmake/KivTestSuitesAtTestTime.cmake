# Run by CTest (see KivTestSuites.cmake): lists the binary's suites and adds one test per suite,
# or per part of a suite named in KIV_SUITES_SHARDS, with the cost KIV_SUITES_COSTS gives it (else KIV_SUITES_COST).

string(REPLACE "|" ";" kiv_labels "${KIV_SUITES_LABELS}")
string(REPLACE "|" ";" kiv_environment "${KIV_SUITES_ENVIRONMENT}")
string(REPLACE "|" ";" kiv_shards "${KIV_SUITES_SHARDS}")
string(REPLACE "|" ";" kiv_costs "${KIV_SUITES_COSTS}")
string(REPLACE "|" ";" kiv_suite_labels "${KIV_SUITES_SUITE_LABELS}")

if(NOT EXISTS "${KIV_SUITES_BINARY}")
    # Reported as a failing test rather than silently running nothing.
    add_test("${KIV_SUITES_PREFIX}NOT_BUILT" "${KIV_SUITES_BINARY}")
    set_tests_properties("${KIV_SUITES_PREFIX}NOT_BUILT" PROPERTIES LABELS "${kiv_labels}")
    return()
endif()

execute_process(COMMAND "${KIV_SUITES_BINARY}" --gtest_list_tests
                WORKING_DIRECTORY "${KIV_SUITES_WORKING_DIRECTORY}"
                OUTPUT_VARIABLE kiv_listing
                RESULT_VARIABLE kiv_result
                TIMEOUT 120)

if(NOT kiv_result EQUAL 0)
    add_test("${KIV_SUITES_PREFIX}LISTING_FAILED" "${KIV_SUITES_BINARY}" --gtest_list_tests)
    set_tests_properties("${KIV_SUITES_PREFIX}LISTING_FAILED" PROPERTIES LABELS "${kiv_labels}")
    return()
endif()

# Suite lines start in column 0 and end with a dot (a comment may follow for typed suites);
# case lines are indented. A suite gets an entry when it has a case that runs: one whose cases
# are all held back (DISABLED_, or a DISABLED_ suite) would run nothing, which the entry reports
# as a failure.
string(REPLACE ";" "\\;" kiv_listing "${kiv_listing}")
string(REPLACE "\n" ";" kiv_lines "${kiv_listing}")
set(kiv_suites "")
set(kiv_current_suite "")

foreach(kiv_line IN LISTS kiv_lines)
    if(kiv_line MATCHES "^([^ #][^ ]*)\\.( |$)")
        set(kiv_current_suite "${CMAKE_MATCH_1}")
    elseif(kiv_line MATCHES "^  ([^ ]+)" AND NOT kiv_current_suite STREQUAL "")
        if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT kiv_current_suite MATCHES "(^|/)DISABLED_")
            list(APPEND kiv_suites "${kiv_current_suite}")
            set(kiv_current_suite "")
        endif()
    endif()
endforeach()

function(kiv_add_suite_test name suite cost)
    set(environment ${kiv_environment} ${ARGN})
    set(labels ${kiv_labels})

    foreach(entry IN LISTS kiv_suite_labels)
        if(entry MATCHES "^(.+)=([^=]+)$")
            set(label "${CMAKE_MATCH_2}")
            if(suite MATCHES "${CMAKE_MATCH_1}")
                set(labels "${label}")
            endif()
        endif()
    endforeach()

    add_test("${name}" "${KIV_SUITES_BINARY}" "--gtest_filter=${suite}.*" --gtest_color=no)
    set_tests_properties("${name}" PROPERTIES
        LABELS "${labels}"
        TIMEOUT "${KIV_SUITES_TIMEOUT}"
        WORKING_DIRECTORY "${KIV_SUITES_WORKING_DIRECTORY}"
        ENVIRONMENT "${environment}"
        # A filter that matched no case would pass silently.
        FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran"
        COST "${cost}")
endfunction()

foreach(kiv_suite IN LISTS kiv_suites)
    set(kiv_parts 1)
    set(kiv_cost "${KIV_SUITES_COST}")

    foreach(kiv_entry IN LISTS kiv_costs)
        if(kiv_entry MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL kiv_suite)
            set(kiv_cost "${CMAKE_MATCH_2}")
        endif()
    endforeach()

    foreach(kiv_shard IN LISTS kiv_shards)
        if(kiv_shard MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL kiv_suite)
            set(kiv_parts "${CMAKE_MATCH_2}")
        endif()
    endforeach()

    if(kiv_parts GREATER 1)
        math(EXPR kiv_last "${kiv_parts} - 1")
        math(EXPR kiv_part_cost "${kiv_cost} / ${kiv_parts}")

        foreach(kiv_index RANGE ${kiv_last})
            math(EXPR kiv_number "${kiv_index} + 1")
            kiv_add_suite_test("${KIV_SUITES_PREFIX}${kiv_suite}#${kiv_number}" "${kiv_suite}" "${kiv_part_cost}"
                               "GTEST_TOTAL_SHARDS=${kiv_parts}" "GTEST_SHARD_INDEX=${kiv_index}")
        endforeach()
    else()
        kiv_add_suite_test("${KIV_SUITES_PREFIX}${kiv_suite}" "${kiv_suite}" "${kiv_cost}")
    endif()
endforeach()
