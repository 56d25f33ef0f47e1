# Helpers shared by every folder's CMakeLists.txt.

# The heavy headers nearly every unit pulls in (QtCore, JSON, the standard library), compiled
# once for the whole build and reused by every library and program. One precompiled header
# only: each one takes about 160 MB of the build folder, and the widget headers it would add
# cost a widget unit well under a second. Executables are compiled position-independent like
# the libraries so that both can use the same precompiled header.
set(DALVENOR_PCH_CORE <QByteArray> <QDateTime> <QList> <QObject> <QString> <QStringList>
    <QVariant> <nlohmann/json.hpp> <functional> <map> <memory> <mutex> <string> <vector>)

function(dalvenor_pch_anchors)
    add_library(dalvenor_pch_core STATIC ${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_link_libraries(dalvenor_pch_core PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
    target_precompile_headers(dalvenor_pch_core PRIVATE ${DALVENOR_PCH_CORE})
    set_target_properties(dalvenor_pch_core PROPERTIES AUTOMOC OFF)
endfunction()

# dalvenor_thin_debug(<target>): test, fuzz and benchmark programs of the sanitizer build keep
# no debug information of their own code (the libraries they test keep their line tables, which
# is where a sanitizer's report points; a failed assertion names its file and line anyway).
# Line tables and their relocations are a fifth of a test unit's object.
function(dalvenor_thin_debug target)
    if(DALVENOR_SANITIZE)
        target_compile_options(${target} PRIVATE -g0)
    endif()
endfunction()

# dalvenor_automoc(<target>): runs moc only for targets whose sources declare a QObject, a gadget
# or a meta-object namespace; every other target skips the moc step and its (empty) unit.
function(dalvenor_automoc target)
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(src ${srcs})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${dir}/${src})
        endif()
        if(EXISTS ${src})
            file(STRINGS ${src} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
            if(found)
                return()
            endif()
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# dalvenor_precompile(<target>): reuses the precompiled header.
function(dalvenor_precompile target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        # Compiled like the libraries (so the precompiled header fits) but linked at a fixed
        # address: a position-independent test program spends most of its start relocating
        # itself, and every test runs in a process of its own.
        target_compile_options(${target} PRIVATE -fPIC)
        target_link_options(${target} PRIVATE -no-pie)
    endif()
    target_precompile_headers(${target} REUSE_FROM dalvenor_pch_core)
endfunction()

# dalvenor_unity(<target>): compiles the target's sources in batches of DALVENOR_UNITY_BATCH
# files (a unity build): the headers, the precompiled header and the inline code they share are
# handled once per batch instead of once per file. The files of one folder therefore share a
# unit: names at file scope (anonymous namespaces, static functions, file-local `using`) must not
# repeat within a folder -- shared test helpers go to tests/support/. Sources marked
# SKIP_UNITY_BUILD_INCLUSION stay on their own.
function(dalvenor_unity target)
    if(DALVENOR_UNITY_BATCH GREATER 1)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                                   UNITY_BUILD_BATCH_SIZE ${DALVENOR_UNITY_BATCH})
    endif()
endfunction()

# dalvenor_library(NAME <target> [SUBDIRS a b ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Builds one library from the folder's *.cpp files (and those of SUBDIRS): static, or shared in
# the sanitizer build (DALVENOR_LIBRARY_TYPE).
function(dalvenor_library)
    cmake_parse_arguments(L "" "NAME" "SUBDIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(sub ${L_SUBDIRS})
        list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
    endforeach()
    file(GLOB srcs CONFIGURE_DEPENDS ${globs})
    list(FILTER srcs EXCLUDE REGEX "/tests/")
    set(cpps ${srcs})
    list(FILTER cpps INCLUDE REGEX "\\.cpp$")
    if(NOT cpps)
        # A folder with headers only so far.
        add_library(${L_NAME} INTERFACE)
        target_include_directories(${L_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${L_NAME} INTERFACE ${L_PUBLIC_LIBS} ${L_PRIVATE_LIBS})
        return()
    endif()
    add_library(${L_NAME} ${DALVENOR_LIBRARY_TYPE} ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(sub ${L_SUBDIRS})
        target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
    endforeach()
    target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
    dalvenor_precompile(${L_NAME})
    dalvenor_unity(${L_NAME})
    dalvenor_automoc(${L_NAME})
endfunction()

# dalvenor_add_tests(LABEL <label> LIBS <libs...> [GUI] [DST_TESTS <file names without .cpp>])
# All tests/*_test.cpp of the calling folder (and tests/support/*.cpp) make one GoogleTest
# executable, <label>_tests, run by CTest under TZ=Asia/Seoul: one process for each group of
# DALVENOR_SUITES_PER_PROCESS test suites (CTest entry <label>.<First>..<Last>). Starting and
# ending a sanitizer build's process costs about a second, more than most suites take, so the
# suites of a group share one: a fixture leaves the process as it found it (one stand-in per
# process, reset before each test; no one-way shutdown).
# The test suites of the files named in DST_TESTS run once more under a daylight-saving zone.
# The executable's target name is returned in DALVENOR_TESTS_TARGET for folder-specific settings.
function(dalvenor_add_tests)
    cmake_parse_arguments(T "GUI" "LABEL" "LIBS;DST_TESTS" ${ARGN})
    if(T_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dalvenor_add_tests: unknown arguments ${T_UNPARSED_ARGUMENTS}")
    endif()
    set(DALVENOR_TESTS_TARGET "" PARENT_SCOPE)
    if(NOT DALVENOR_TESTS)
        return()
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
    if(NOT tests)
        return()
    endif()
    if(T_GUI)
        set(main dalvenor_testmain_gui)
    else()
        set(main dalvenor_testmain_core)
    endif()
    set(exe ${T_LABEL}_tests)
    add_executable(${exe} ${tests} ${support})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${exe} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
    dalvenor_precompile(${exe})
    dalvenor_unity(${exe})
    dalvenor_automoc(${exe})
    dalvenor_thin_debug(${exe})
    set(env "QT_QPA_PLATFORM=offscreen;DALVENOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};DALVENOR_BINARY_DIR=${PROJECT_BINARY_DIR}")
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_include.cmake)
    file(GENERATE OUTPUT ${include} CONTENT
"set(_cmake [=[${CMAKE_COMMAND}]=])
set(_exe [=[$<TARGET_FILE:${exe}>]=])
set(_label [=[${T_LABEL}]=])
set(_per [=[${DALVENOR_SUITES_PER_PROCESS}]=])
set(_env [=[TZ=Asia/Seoul;${env}]=])
set(_listing [=[${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_${DALVENOR_SUITES_PER_PROCESS}.cmake]=])
include([=[${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake]=])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})

    # The daylight-saving re-run: every suite defined in the named files, in one process.
    set(suites "")
    foreach(file ${T_DST_TESTS})
        file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${file}.cpp lines
             REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        foreach(line ${lines})
            string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*" "\\1" suite "${line}")
            list(APPEND suites "${suite}.*:*/${suite}.*")
        endforeach()
    endforeach()
    if(suites)
        list(REMOVE_DUPLICATES suites)
        list(JOIN suites ":" filter)
        add_test(NAME ${T_LABEL}.daylight_saving COMMAND ${exe} --gtest_filter=${filter})
        set_tests_properties(${T_LABEL}.daylight_saving PROPERTIES LABELS ${T_LABEL}
            ENVIRONMENT "TZ=Europe/Berlin;${env}")
    endif()
    set(DALVENOR_TESTS_TARGET ${exe} PARENT_SCOPE)
endfunction()

# dalvenor_add_fuzz(NAME <name> SOURCES <files...> LIBS <libs...> [CORPUS <dir>])
# A fuzz target: SOURCES define LLVMFuzzerTestOneInput. In the test build it is linked with
# the seeded mutation driver and run by CTest as a short bounded run (fuzz.<name>); with
# DALVENOR_FUZZ=ON (clang) it becomes a libFuzzer program for long runs (scripts/fuzz).
function(dalvenor_add_fuzz)
    cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
    set(exe fuzz_${F_NAME})
    if(F_CORPUS AND NOT IS_ABSOLUTE "${F_CORPUS}")
        set(F_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
    endif()
    if(DALVENOR_FUZZ)
        add_executable(${exe} ${F_SOURCES})
        target_link_libraries(${exe} PRIVATE ${F_LIBS})
        target_compile_options(${exe} PRIVATE -fsanitize=fuzzer)
        target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
        set_property(GLOBAL APPEND PROPERTY DALVENOR_FUZZ_TARGETS "${F_NAME}=${F_CORPUS}")
        return()
    endif()
    if(NOT DALVENOR_TESTS)
        return()
    endif()
    add_executable(${exe} ${F_SOURCES})
    target_link_libraries(${exe} PRIVATE ${F_LIBS} dalvenor_fuzzdriver)
    # The precompiled headers hold Qt's: only targets that build on the program's libraries
    # take them (the relay library's targets link no Qt).
    if(F_LIBS MATCHES "(^|;)(dalvenor_|Qt6::)")
        dalvenor_precompile(${exe})
    endif()
    dalvenor_thin_debug(${exe})
    dalvenor_automoc(${exe})
    add_test(NAME fuzz.${F_NAME} COMMAND ${exe} ${F_CORPUS})
    set_tests_properties(fuzz.${F_NAME} PROPERTIES LABELS fuzz
        ENVIRONMENT "TZ=Asia/Seoul;QT_QPA_PLATFORM=offscreen")
endfunction()
