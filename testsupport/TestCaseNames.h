#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// A readable and stable name for one case of a parameterised test: the letters and digits of
// ADescription (every other run of characters becomes one '_', at most 48 kept), then '_' and the
// case's index, which keeps names unique. Use it in the name generator of
// INSTANTIATE_TEST_SUITE_P, so a test is never named after the raw bytes of its parameter.
[[nodiscard]] inline std::string CaseName(std::string_view ADescription, std::size_t AIndex)
{
    constexpr std::size_t kMaxLength = 48;
    std::string name;
    bool gap = false;
    for (const char c : ADescription) {
        if (name.size() >= kMaxLength)
            break;
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (!name.empty())
        name += '_';
    return name + std::to_string(AIndex);
}

// The name generator for a parameter record with a Name field (const char * or std::string):
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), NamedCase<TCase>);
template <class T> [[nodiscard]] std::string NamedCase(const ::testing::TestParamInfo<T> &AInfo)
{
    return CaseName(AInfo.param.Name, AInfo.index);
}
