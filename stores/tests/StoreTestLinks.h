#pragma once

#include "TestServer.h"

#include <nlohmann/json.hpp>

// The demo user's links with the Brisdeck store (104, several platform links, no menu) among
// them, signed in again to read them.
inline void LinkBrisdeckStore(TTestServer &AServer)
{
    const auto link = [](int AStoreId, const char *AStatus) {
        return nlohmann::ordered_json{{"userId", 1},
                                      {"storeId", AStoreId},
                                      {"status", AStatus},
                                      {"createdAt", 1704067200000},
                                      {"updatedAt", 1704067200000}};
    };
    AServer.Control("seed", {{"storeUsers", nlohmann::ordered_json::array(
                                                {link(103, "APPROVED"), link(102, "CREATED"),
                                                 link(101, "APPROVED"), link(104, "APPROVED")})}});
}
