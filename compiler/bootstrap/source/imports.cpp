#include "compiler/bootstrap/source/imports.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "compiler/bootstrap/lexer/lexeme.h"
#include "compiler/bootstrap/source/lines.h"
#include "support/concat.h"

namespace orvik::bootstrap {
namespace {

// "name" or "name as local".
struct Binding {
  std::string_view name;
  std::string_view local;
};

// These names are copied in front of an "=", which a comment would swallow.
std::string_view without_comment(std::string_view names) {
  return mi_rtrim(names.substr(0, std::min(names.find('#'), names.find("//"))));
}

// import = "import" module ["as" alias]
Binding mi_split_import(std::string_view rest) {
  if (const auto parts = split_at(rest, " as ")) {
    return {parts->first, without_comment(parts->second)};
  }
  return {rest, rest.substr(rest.find_last_of("./\\") + 1)};
}

struct FromLine {
  std::string_view module;
  std::string_view names;
};

// from = "from" module "import" ("*" | binding {"," binding})
std::optional<FromLine> mi_split_from(std::string_view line) {
  const auto rest = after_keyword(line, "from");
  const auto parts = rest ? split_at(*rest, " import ") : std::nullopt;
  if (!parts) return std::nullopt;
  return FromLine{parts->first, without_comment(parts->second)};
}

std::vector<Binding> bindings_of(std::string_view names, const Module& module) {
  std::vector<Binding> bindings;
  if (names == "*") {
    for (const std::string& symbol : module.symbols) bindings.push_back({symbol, symbol});
    return bindings;
  }
  for (const std::string_view item : split_list(names)) {
    const auto [name, local] = split_at(item, " as ").value_or(std::pair(item, item));
    bindings.push_back({name, local});
  }
  return bindings;
}

std::string mi_bind_from(const FromLine& from, const Module& module) {
  std::string lines;
  for (const auto& [name, local] : bindings_of(from.names, module)) {
    if (module.classes.contains(name)) continue;
    append(lines, "var ", local, " = ", mi_prefix_of(from.module), name, '\n');
  }
  return lines;
}

std::string module_value_line(const Binding& import, const Module& module) {
  std::string attributes;
  for (const std::string& symbol : module.symbols) {
    if (module.classes.contains(symbol)) continue;
    append_item(attributes, '"', symbol, "\": ", mi_prefix_of(import.name), symbol);
  }
  return concat("var ", import.local, " = orvikc_module(\"", import.name, "\", {", attributes,
                "})\n");
}

class Importer {
 public:
  Importer(const SearchRoots& roots, Environment& environment)
      : roots_(roots), environment_(environment) {}

  Expansion expand(std::string_view script) {
    for (const ClassImport& imported : class_imports(script)) {
      display_names_.emplace(imported.lookup_name, imported.name);
    }
    const std::string renamed = mi_mangle_symbols(script, {}, class_names(script));
    std::string rest;
    for (const std::string_view line : lines_of(renamed)) {
      if (!expand_line(line)) rest += line;
      // The line may be all that its block holds.
      if (is_import_or_from(line) && !mi_indent_of(line).empty()) {
        append(rest, mi_indent_of(line), "var mi_import_dummy = 0\n");
      }
    }
    return {head_ + rest, display_names_};
  }

 private:
  struct ClassImport {
    std::string name;
    std::string local;
    std::string lookup_name;
  };

  static bool is_import_or_from(std::string_view line) {
    return after_keyword(line, "import") || after_keyword(line, "from");
  }

  // Null for a module that no search root has.
  const Module* find_module(std::string_view name) {
    const auto [entry, is_new] = modules_.try_emplace(std::string(name));
    std::optional<Module>& module = entry->second;
    if (is_new) module = mi_read_module(name, roots_, environment_);
    return module ? &*module : nullptr;
  }

  // Moves what an import line stands for into the head. False if the line has to stay.
  bool expand_line(std::string_view line) {
    if (const auto from = mi_split_from(line)) {
      const Module* module = inline_module(from->module, "（from 导入）");
      if (!module) return false;
      head_ += mi_bind_from(*from, *module);
      for (const Binding& binding : bindings_of(from->names, *module)) forget_holder(binding.local);
      return true;
    }
    if (const auto rest = after_keyword(line, "import")) {
      const Binding import = mi_split_import(*rest);
      const Module* module = inline_module(import.name, "（import）");
      if (module) head_ += bind_module_value(import, *module);
      return module != nullptr;
    }
    return false;
  }

  // A module imported again is the value that its first import made, which keeps its table once.
  std::string bind_module_value(const Binding& import, const Module& module) {
    const auto holder = holders_.find(&module);
    std::string line = holder == holders_.end()
                           ? module_value_line(import, module)
                           : concat("var ", import.local, " = ", holder->second, '\n');
    forget_holder(import.local);
    if (is_name(import.local)) holders_[&module] = import.local;
    return line;
  }

  // The head has bound `name` to something else.
  void forget_holder(std::string_view name) {
    std::erase_if(holders_, [&](const auto& holder) { return holder.second == name; });
  }

  static bool is_name(std::string_view text) {
    return !text.empty() && !is_digit(text[0]) && std::ranges::all_of(text, mi_is_word);
  }

  const Module* inline_module(std::string_view name, std::string_view line_kind) {
    const Module* module = find_module(name);
    if (!module) {
      environment_.report(concat("orvikc: 找不到模块  ", name, ' ', line_kind));
    } else if (seen_.insert(module).second) {
      head_ += mi_bind_module_imports(prefixed_text(*module, mi_prefix_of(name)));
      if (!head_.empty() && !head_.ends_with('\n')) head_ += '\n';
    }
    return module;
  }

  std::string prefixed_text(const Module& module, const std::string& prefix) {
    NameMap symbols;
    for (const std::string& symbol : module.symbols) symbols[symbol] = prefix + symbol;
    NameMap classes = display_names_.empty() ? NameMap() : class_names(module.text);
    for (const std::string& name : module.classes) {
      if (display_names_.contains(prefix + name)) classes[name] = prefix + name;
    }
    return mi_mangle_symbols(module.text, symbols, classes);
  }

  // Imports reach one level: those of a module bind names, and bring no more text with them.
  std::string mi_bind_module_imports(std::string_view body) {
    std::string bindings;
    std::string rest;
    for (const std::string_view line : lines_of(body)) {
      if (const auto names = after_keyword(line, "import")) {
        const Binding import = mi_split_import(*names);
        const Module* module = find_module(import.name);
        bindings += module ? module_value_line(import, *module) : module_value_line(import, {});
        forget_holder(import.local);
      }
      if (!is_import_or_from(line)) rest += line;
    }
    return bindings + rest;
  }

  // The classes that the `from` lines of `text` name.
  std::vector<ClassImport> class_imports(std::string_view text) {
    std::vector<ClassImport> imports;
    for (const std::string_view line : lines_of(text)) {
      const auto from = mi_split_from(line);
      const Module* module = from ? find_module(from->module) : nullptr;
      if (!from || !module) continue;
      for (const auto& [name, local] : bindings_of(from->names, *module)) {
        if (!module->classes.contains(name)) continue;
        imports.push_back(
            {std::string(name), std::string(local), concat(mi_prefix_of(from->module), name)});
      }
    }
    return imports;
  }

  // What `text` calls the classes that have a prefix, which are those that the script imports.
  NameMap class_names(std::string_view text) {
    NameMap names;
    for (const ClassImport& imported : class_imports(text)) {
      if (display_names_.contains(imported.lookup_name)) {
        names[imported.local] = imported.lookup_name;
      }
    }
    return names;
  }

  const SearchRoots& roots_;
  Environment& environment_;
  std::map<std::string, std::optional<Module>> modules_;
  std::set<const Module*> seen_;  // Those whose text is in the head.
  // For each module imported so far, a name that the head has bound to its value last.
  std::map<const Module*, std::string> holders_;
  NameMap display_names_;
  std::string head_;  // The modules and the bindings, which go in front of the script.
};

}  // namespace

Expansion mi_expand_imports(std::string_view script, const SearchRoots& roots,
                            Environment& environment) {
  return Importer(roots, environment).expand(script);
}

}  // namespace orvik::bootstrap
