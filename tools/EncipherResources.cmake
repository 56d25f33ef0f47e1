# The resource key and the helpers that encipher resource sources at build time.
# Included by every folder that enciphers files (resources/, tests with fixtures); safe to include
# more than once.
include_guard(GLOBAL)

# The key text of the enciphered resources: 26 printable ASCII characters (no quote or backslash).
# It reaches the C++ code only through the generated header below, never as a literal in a source.
set(DALVENOR_RESOURCE_KEY "Qm7vT2xLp9RzK4cWn8JdYh3FsA" CACHE STRING
    "Key text (26 printable ASCII characters) of the enciphered resources")
string(LENGTH "${DALVENOR_RESOURCE_KEY}" _dalvenor_key_length)
string(FIND "${DALVENOR_RESOURCE_KEY}" "\"" _dalvenor_key_quote)
string(FIND "${DALVENOR_RESOURCE_KEY}" "\\" _dalvenor_key_backslash)
if(NOT _dalvenor_key_length EQUAL 26 OR NOT DALVENOR_RESOURCE_KEY MATCHES "^[ -~]+$"
   OR NOT _dalvenor_key_quote EQUAL -1 OR NOT _dalvenor_key_backslash EQUAL -1)
    message(FATAL_ERROR "DALVENOR_RESOURCE_KEY must be 26 printable ASCII characters "
                        "without quote or backslash")
endif()

set(DALVENOR_RESOURCE_KEY_DIR ${PROJECT_BINARY_DIR}/generated/resourcekey)
configure_file(${CMAKE_CURRENT_LIST_DIR}/DalvenorResourceKey.h.in
               ${DALVENOR_RESOURCE_KEY_DIR}/DalvenorResourceKey.h @ONLY)

# Header-only target that gives access to the generated key header.
if(NOT TARGET dalvenor_resource_key)
    add_library(dalvenor_resource_key INTERFACE)
    target_include_directories(dalvenor_resource_key INTERFACE ${DALVENOR_RESOURCE_KEY_DIR})
endif()

# dalvenor_encipher_file(SOURCE <plain file> OUTPUT <enciphered file> [DEPENDS <more>...])
# Adds the build step that enciphers SOURCE into OUTPUT with the encipher tool. The caller lists
# OUTPUT as a source or dependency of a target in the same folder.
function(dalvenor_encipher_file)
    cmake_parse_arguments(E "" "SOURCE;OUTPUT" "DEPENDS" ${ARGN})
    add_custom_command(OUTPUT ${E_OUTPUT}
        COMMAND dalvenor_encipher ${E_SOURCE} ${E_OUTPUT}
        DEPENDS dalvenor_encipher ${E_SOURCE} ${E_DEPENDS}
        COMMENT "Enciphering resource ${E_OUTPUT}"
        VERBATIM)
endfunction()

# dalvenor_resource_name(<out var> <file>): the resource name of a source file, its file name
# without the last extension ("styles/style_default.json" -> "style_default").
function(dalvenor_resource_name out file)
    get_filename_component(name ${file} NAME_WLE)
    set(${out} ${name} PARENT_SCOPE)
endfunction()
