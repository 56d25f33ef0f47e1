# Builds the "graphql" resource text from the operation documents of this folder.
#   cmake -DSOURCE_DIR=<this folder> -DOUTPUT=<file> -P GenerateGraphqlResource.cmake
#
# Each <id>.graphql holds one operation and starts with two header comments:
#   # result: <key under "data" holding the result>
#   # token: required | none
# The definition's "queryId" is <id>.gql, "operationName" and "objectType" come from the
# operation's first line. Fragments under fragments/ that the document spreads (...Name),
# directly or through another fragment, are appended to its text.
# Output: {"queries": [...], "mutations": [...]}, each element with the keys queryId,
# operationName, objectType, resultTypeName, code and isAccessTokenRequired.

cmake_minimum_required(VERSION 3.25)

function(json_escape out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\t" "  " text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Removes comment lines and trailing blank space.
function(strip_comments out text)
    string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "" text "${text}")
    string(REGEX REPLACE "^\n+" "" text "${text}")
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB fragment_files "${SOURCE_DIR}/fragments/*.graphql")
list(SORT fragment_files)
set(fragment_names "")
foreach(file ${fragment_files})
    file(READ "${file}" text)
    strip_comments(text "${text}")
    if(NOT text MATCHES "^fragment[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        message(FATAL_ERROR "${file}: does not start with a fragment definition")
    endif()
    set(name "${CMAKE_MATCH_1}")
    list(APPEND fragment_names "${name}")
    set("fragment_${name}" "${text}")
endforeach()

file(GLOB files "${SOURCE_DIR}/*.graphql")
list(SORT files)
set(queries "")
set(mutations "")
foreach(file ${files})
    get_filename_component(id "${file}" NAME_WE)
    file(READ "${file}" raw)
    if(NOT raw MATCHES "(^|\n)# result:[ \t]*([A-Za-z_][A-Za-z0-9_]*)")
        message(FATAL_ERROR "${file}: missing '# result: <key>' header")
    endif()
    set(result "${CMAKE_MATCH_2}")
    if(NOT raw MATCHES "(^|\n)# token:[ \t]*(required|none)")
        message(FATAL_ERROR "${file}: missing '# token: required|none' header")
    endif()
    if(CMAKE_MATCH_2 STREQUAL "required")
        set(token true)
    else()
        set(token false)
    endif()
    strip_comments(code "${raw}")
    if(NOT code MATCHES "^(query|mutation)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        message(FATAL_ERROR "${file}: must start with a named query or mutation")
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(operation "${CMAKE_MATCH_2}")

    # Append the fragments the text spreads, until nothing new is needed.
    set(added "")
    set(changed TRUE)
    while(changed)
        set(changed FALSE)
        foreach(name ${fragment_names})
            if(NOT name IN_LIST added)
                string(FIND "${code}" "...${name}" at)
                if(at GREATER -1)
                    string(APPEND code "\n\n${fragment_${name}}")
                    list(APPEND added "${name}")
                    set(changed TRUE)
                endif()
            endif()
        endforeach()
    endwhile()

    json_escape(escaped "${code}")
    string(TOUPPER "${kind}" type)
    set(entry "    {\"queryId\": \"${id}.gql\", \"operationName\": \"${operation}\", \"objectType\": \"${type}\", \"resultTypeName\": \"${result}\", \"isAccessTokenRequired\": ${token}, \"code\": \"${escaped}\"}")
    if(kind STREQUAL "query")
        if(queries)
            string(APPEND queries ",\n")
        endif()
        string(APPEND queries "${entry}")
    else()
        if(mutations)
            string(APPEND mutations ",\n")
        endif()
        string(APPEND mutations "${entry}")
    endif()
endforeach()

set(json "{\n  \"queries\": [\n${queries}\n  ],\n  \"mutations\": [\n${mutations}\n  ]\n}\n")
# Only rewrite when the text changed, so the resource is not rebuilt for nothing.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
    if(old STREQUAL json)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${json}")
