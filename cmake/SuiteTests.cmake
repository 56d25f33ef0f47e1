# Read by CTest (a test include file): one CTest entry per test suite of a GoogleTest program.
# Set by the caller: _cmake (the cmake program), _exe, _label, _env (the tests' environment, a list), _listing (where the
# suite list is kept between runs). The list is read from the program itself whenever the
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
    set(text "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            string(APPEND text "add_test([=[${_label}.${suite}]=] [=[${_exe}]=] "
                               "[=[--gtest_filter=${suite}.*]=])\n")
            string(APPEND text "set_tests_properties([=[${_label}.${suite}]=] PROPERTIES "
                               "LABELS [=[${_label}]=] ENVIRONMENT [=[${_env}]=])\n")
        endif()
    endforeach()
    file(WRITE "${_listing}" "${text}")
endif()
include("${_listing}")
