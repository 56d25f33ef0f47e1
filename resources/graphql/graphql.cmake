# Included by resources/CMakeLists.txt: generates the "graphql" resource (every operation
# definition of the program) from the documents in this folder and enciphers it.
file(GLOB dalvenor_graphql_documents CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/*.graphql ${CMAKE_CURRENT_LIST_DIR}/fragments/*.graphql)
# The plain definitions stay in the build tree for the tests (foundation/net names this path).
set(DALVENOR_GRAPHQL_JSON ${PROJECT_BINARY_DIR}/resources/graphql/graphql.json)
# The list of documents, rewritten only when it changes: a removed document regenerates the
# definitions too (a plain file dependency notices additions and edits only).
set(dalvenor_graphql_list ${PROJECT_BINARY_DIR}/resources/graphql/documents.txt)
list(JOIN dalvenor_graphql_documents "\n" dalvenor_graphql_list_text)
file(CONFIGURE OUTPUT ${dalvenor_graphql_list} CONTENT "${dalvenor_graphql_list_text}\n")
add_custom_command(OUTPUT ${DALVENOR_GRAPHQL_JSON}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}
            -DOUTPUT=${DALVENOR_GRAPHQL_JSON}
            -P ${CMAKE_CURRENT_LIST_DIR}/GenerateGraphqlResource.cmake
    DEPENDS ${dalvenor_graphql_documents} ${dalvenor_graphql_list}
            ${CMAKE_CURRENT_LIST_DIR}/GenerateGraphqlResource.cmake
    COMMENT "Generating the GraphQL definitions"
    VERBATIM)
dalvenor_add_enciphered_resource(NAME graphql SOURCE ${DALVENOR_GRAPHQL_JSON})
add_custom_target(dalvenor_graphql_json DEPENDS ${DALVENOR_GRAPHQL_JSON})
