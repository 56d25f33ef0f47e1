# Read by CTest (a test include file): CTest entries for the test suites of a GoogleTest
# program, each entry running _per consecutive suites in one process (<label>.<first>..<last>).
# Set by the caller: _cmake (the cmake program), _exe, _label, _env (the tests' environment, a
# list), _per (suites per process), _listing (where the suite list is kept between runs). The list is read from the program itself whenever the
# program is newer than the kept list, so a suite added or removed needs no re-configure.
# A failing entry names its failed tests in the program's own output.
if(NOT EXISTS "${_exe}")
    add_test(${_label}.NOT_BUILT "${_exe}")
    return()
endif()
if(NOT EXISTS "${_listing}" OR "${_exe}" IS_NEWER_THAN "${_listing}")
    execute_process(
        COMMAND "${_cmake}" -E env ${_env} ASAN_OPTIONS=detect_leaks=0
                "${_exe}" --gtest_list_tests
        OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
    if(NOT result EQUAL 0)
        message(WARNING "${_exe} could not list its tests (${result}): ${errors}")
        add_test(${_label}.NOT_LISTED "${_exe}" --gtest_list_tests)
        return()
    endif()
    string(REPLACE ";" "\\;" listed "${listed}")
    string(REPLACE "\n" ";" lines "${listed}")
    set(suites "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            list(APPEND suites "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    # Consecutive suites share a process, _per suites to one: a sanitizer process costs about a
    # second to start and end, more than most suites take, while a few processes per program
    # still let a machine with many cores run them side by side.
    list(LENGTH suites count)
    set(text "")
    set(first 0)
    while(first LESS count)
        math(EXPR last "${first} + ${_per} - 1")
        if(last GREATER_EQUAL count)
            math(EXPR last "${count} - 1")
        endif()
        set(filters "")
        foreach(i RANGE ${first} ${last})
            list(GET suites ${i} suite)
            list(APPEND filters "${suite}.*")
        endforeach()
        list(GET suites ${first} name)
        if(last GREATER first)
            list(GET suites ${last} lastName)
            string(APPEND name "..${lastName}")
        endif()
        list(JOIN filters ":" filter)
        string(APPEND text "add_test([=[${_label}.${name}]=] [=[${_exe}]=] "
                           "[=[--gtest_filter=${filter}]=])\n")
        string(APPEND text "set_tests_properties([=[${_label}.${name}]=] PROPERTIES "
                           "LABELS [=[${_label}]=] ENVIRONMENT [=[${_env}]=])\n")
        # The suites that start a stand-in for the order platform's relay program, or that
        # expect none to run, look at every process of this user by its name: two of them side
        # by side would see each other's, so they never run at the same time.
        if(filter MATCHES "(^|:)(RelayPage|RelayLinkTest|RelaySystem)\\.")
            string(APPEND text "set_tests_properties([=[${_label}.${name}]=] PROPERTIES "
                               "RESOURCE_LOCK relay_program_processes)\n")
        endif()
        math(EXPR first "${last} + 1")
    endwhile()
    file(WRITE "${_listing}" "${text}")
endif()
include("${_listing}")
