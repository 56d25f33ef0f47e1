# Helpers shared by every folder's CMakeLists.txt.

# dalvenor_library(NAME <target> [SUBDIRS a b ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Builds one static library from the folder's *.cpp files (and those of SUBDIRS).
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
    add_library(${L_NAME} STATIC ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(sub ${L_SUBDIRS})
        target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
    endforeach()
    target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

# dalvenor_add_tests(LABEL <label> LIBS <libs...> [GUI] [DST_TESTS <file names without .cpp>])
# Every tests/*_test.cpp of the calling folder becomes one GoogleTest executable run by CTest
# under TZ=Asia/Seoul. Files named in DST_TESTS run once more under a daylight-saving zone.
# Files in tests/support/ are compiled into each executable.
function(dalvenor_add_tests)
    cmake_parse_arguments(T "GUI" "LABEL" "LIBS;DST_TESTS" ${ARGN})
    if(NOT DALVENOR_TESTS)
        return()
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
    if(T_GUI)
        set(main dalvenor_testmain_gui)
    else()
        set(main dalvenor_testmain_core)
    endif()
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        set(exe ${T_LABEL}_${name})
        add_executable(${exe} ${src} ${support})
        target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        target_link_libraries(${exe} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
        gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS ${T_LABEL}
            ENVIRONMENT "TZ=Asia/Seoul;QT_QPA_PLATFORM=offscreen;DALVENOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};DALVENOR_BINARY_DIR=${PROJECT_BINARY_DIR}")
        if(name IN_LIST T_DST_TESTS)
            add_test(NAME ${exe}_dst COMMAND ${exe})
            set_tests_properties(${exe}_dst PROPERTIES LABELS ${T_LABEL}
                ENVIRONMENT "TZ=Europe/Berlin;QT_QPA_PLATFORM=offscreen;DALVENOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};DALVENOR_BINARY_DIR=${PROJECT_BINARY_DIR}")
        endif()
    endforeach()
endfunction()
