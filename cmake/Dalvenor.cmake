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
    if(DALVENOR_SANITIZE AND (DALVENOR_TESTS OR DALVENOR_BENCH))
        # The test code's own (see dalvenor_test_code), with GoogleTest: a precompiled header
        # only fits units compiled with the same sanitizer flags.
        add_library(dalvenor_pch_tests STATIC ${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp)
        target_link_libraries(dalvenor_pch_tests PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
        set(headers ${DALVENOR_PCH_CORE})
        if(TARGET GTest::gmock)
            target_link_libraries(dalvenor_pch_tests PRIVATE GTest::gtest GTest::gmock)
            list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
        endif()
        target_precompile_headers(dalvenor_pch_tests PRIVATE ${headers})
        set_target_properties(dalvenor_pch_tests PROPERTIES AUTOMOC OFF)
        _dalvenor_test_flags(dalvenor_pch_tests)
    endif()
endfunction()

# dalvenor_thin_debug(<target>): fuzz programs of the sanitizer build keep no debug information
# of their own code (the libraries they test keep their line tables, which is where a
# sanitizer's report points). Line tables and their relocations are a fifth of an object.
function(dalvenor_thin_debug target)
    if(DALVENOR_SANITIZE)
        target_compile_options(${target} PRIVATE -g0)
    endif()
endfunction()

# The test code's flags: not optimised (it runs little of its own; optimising it cost 40% of
# its compile time). Every unit of it sees GoogleTest's definitions, as the test header
# was compiled with them, whether the unit links GoogleTest or not.
function(_dalvenor_test_flags target)
    target_compile_options(${target} PRIVATE -O0 -g0 -fno-sanitize=all)
    if(TARGET GTest::gtest)
        target_compile_definitions(${target} PRIVATE
            $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_DEFINITIONS>)
        target_compile_options(${target} PRIVATE
            $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
    endif()
endfunction()

# dalvenor_test_code(<target>): test and benchmark programs and the test helpers. In the
# sanitizer build their own code is compiled without the sanitizers and without debug
# information: the program's libraries they load keep both, and that is where the faults are
# looked for (the runtime is linked in, so every call into a library, every allocation and
# every free is still checked). Instrumenting the test code tripled its compile time, which was
# over half of the build. A failed assertion still names its file and line. Fuzz programs keep
# the sanitizers in their own code (dalvenor_thin_debug).
function(dalvenor_test_code target)
    if(DALVENOR_SANITIZE)
        _dalvenor_test_flags(${target})
        dalvenor_precompile(${target} dalvenor_pch_tests)
    else()
        dalvenor_precompile(${target})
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

# dalvenor_precompile(<target> [<header target>]): reuses a precompiled header (by default the
# program's).
function(dalvenor_precompile target)
    set(from dalvenor_pch_core)
    if(ARGC GREATER 1)
        set(from ${ARGV1})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        # Compiled like the libraries (so the precompiled header fits) but linked at a fixed
        # address: a position-independent test program spends most of its start relocating
        # itself, and every test runs in a process of its own.
        target_compile_options(${target} PRIVATE -fPIC)
        target_link_options(${target} PRIVATE -no-pie)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

# dalvenor_unity(<target>): compiles the target's sources in batches of DALVENOR_UNITY_BATCH
# files (a unity build): the headers, the precompiled header and the inline code they share are
# handled once per batch instead of once per file. The files of one folder therefore share a
# unit: names at file scope (anonymous namespaces, static functions, file-local `using`) must not
# repeat within a folder -- shared test helpers go to tests/support/. Sources marked
# SKIP_UNITY_BUILD_INCLUSION stay on their own.
# The batches are written here rather than by CMake's UNITY_BUILD, whose batch files include
# their sources by absolute path: these include them relative to the batch file, so a clone in
# another folder makes the same units and hits the compiler cache. They are made when the
# calling folder's list file ends, after the folder has marked the sources that stay apart.
function(dalvenor_unity target)
    if(DALVENOR_UNITY_BATCH GREATER 1)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _dalvenor_unity_batches [[${target}]])")
    endif()
endfunction()

function(_dalvenor_unity_batches target)
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    # A file another target of the folder compiles too (a fuzz target's share of the test
    # helpers) stays a unit of its own: a batched file is marked as not compiled by itself,
    # which holds for every target of the folder.
    set(shared "")
    get_property(neighbours DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    foreach(other ${neighbours})
        if(NOT other STREQUAL target)
            get_target_property(other_srcs ${other} SOURCES)
            foreach(other_src ${other_srcs})
                if(NOT IS_ABSOLUTE ${other_src})
                    set(other_src ${dir}/${other_src})
                endif()
                list(APPEND shared ${other_src})
            endforeach()
        endif()
    endforeach()
    set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
    set(batch "")
    set(members "")
    set(units "")
    list(LENGTH srcs count)
    set(position 0)
    foreach(src ${srcs})
        math(EXPR position "${position} + 1")
        if(src MATCHES "\\.cpp$")
            if(NOT IS_ABSOLUTE ${src})
                set(src ${dir}/${src})
            endif()
            get_source_file_property(apart ${src} SKIP_UNITY_BUILD_INCLUSION)
            get_source_file_property(generated ${src} GENERATED)
            if(NOT apart AND NOT generated AND NOT src IN_LIST shared)
                file(RELATIVE_PATH rel ${unity_dir} ${src})
                string(APPEND batch "#include \"${rel}\"\n")
                list(APPEND members ${src})
            endif()
        endif()
        list(LENGTH members size)
        if(size GREATER 0 AND (size EQUAL DALVENOR_UNITY_BATCH OR position EQUAL count))
            list(LENGTH units index)
            set(unit ${unity_dir}/unity_${index}.cpp)
            # Written only when its text changes, so a new configure run rebuilds nothing.
            file(CONFIGURE OUTPUT ${unit} CONTENT "// generated: one unity batch\n${batch}" @ONLY)
            set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
            list(APPEND units ${unit})
            set(batch "")
            set(members "")
        endif()
    endforeach()
    if(units)
        target_sources(${target} PRIVATE ${units})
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
    dalvenor_test_code(${exe})
    dalvenor_unity(${exe})
    dalvenor_automoc(${exe})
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
