#pragma once

#include <string>
#include <string_view>

namespace orvik {

// JSON has two spellings for backspace and form feed, and our peers expect different ones.
enum class RareControls { kByLetter, kByNumber };

// Appends `text` as the inside of a JSON string. Bytes from 0x7F up are copied as they are.
void append_json_escaped(std::string& out, std::string_view text,
                         RareControls rare = RareControls::kByLetter);

}  // namespace orvik
