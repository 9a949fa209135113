// What holds for every function that a binding library exports. docs/bindings.md lists them in a
// table for each library, and tests/bindings/document_test.py holds the tables to the exports.
//
// The caller is C, so no exception may leave: an export that allocates catches std::exception and
// answers with its failure value. A text that it returns belongs to the library.
#pragma once

#include <cstdint>
#include <string_view>

#ifdef _WIN32
#define ORVIK_EXPORT extern "C" __declspec(dllexport)
#else
#define ORVIK_EXPORT extern "C"
#endif

namespace orvik::bindings {

// A caller's text, where a null pointer counts as empty.
constexpr std::string_view or_empty(const char* text) { return text ? text : ""; }

}  // namespace orvik::bindings
