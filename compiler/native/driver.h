// The command line of tarnc, from its arguments to its exit code.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "compiler/native/front/imports.h"

namespace orvik::native {

// Everything that the driver needs of the machine it runs on. Paths and texts are UTF-8.
class Host : public SourceFiles {
 public:
  // Creates or replaces a file. False unless every byte was written.
  virtual bool write_file(const std::string& path, std::string_view bytes) = 0;
  virtual void print(std::string_view text) = 0;
};

// `arguments` does not include the program's own name.
int driver_main(std::span<const std::string> arguments, Host& host);

}  // namespace orvik::native
