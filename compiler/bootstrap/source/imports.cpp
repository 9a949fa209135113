#include "compiler/bootstrap/source/imports.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "compiler/bootstrap/lexer/lexeme.h"
#include "compiler/bootstrap/source/lines.h"
#include "support/concat.h"
#include "support/quoting.h"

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

// A path holds no blank, but may hold "//", so only a blank comes before a comment after it.
std::string_view path_of(std::string_view rest) {
  const std::size_t blank = rest.find_first_of(" \t");
  if (blank == std::string_view::npos) return rest;
  const std::string_view after = mi_trim(rest.substr(blank));
  return after.starts_with('#') || after.starts_with("//") ? rest.substr(0, blank) : rest;
}

// import = "import" module ["as" alias]
Binding mi_split_import(std::string_view rest) {
  if (const auto parts = split_at(rest, " as ")) {
    return {parts->first, without_comment(parts->second)};
  }
  const std::string_view path = path_of(rest);
  return {path, path.substr(path.find_last_of("./\\") + 1)};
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

std::string mi_bind_from(const FromLine& from, const Module& module, std::string_view prefix) {
  std::string lines;
  for (const auto& [name, local] : bindings_of(from.names, module)) {
    if (module.classes.contains(name)) continue;
    append(lines, "var ", local, " = ", prefix, name, '\n');
  }
  return lines;
}

// A string of the language, whose escapes are those of C, that holds `text`.
std::string string_literal(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') literal += '\\';
    literal += c;
  }
  return literal + '"';
}

// A fresh value of the module, whose table holds its symbols as they are at this point.
std::string module_value(std::string_view name, const Module& module, std::string_view prefix) {
  std::string attributes;
  for (const std::string& symbol : module.symbols) {
    if (module.classes.contains(symbol)) continue;
    append_item(attributes, '"', symbol, "\": ", prefix, symbol);
  }
  return concat("orvikc_module(", string_literal(name), ", {", attributes, "})");
}

// The name of a module as the file is looked up by: a.b, a/b and a\b name one file.
std::string dotted(std::string_view name) {
  std::string key(name);
  std::ranges::replace(key, '/', '.');
  std::ranges::replace(key, '\\', '.');
  return key;
}

// The paths of a file differ at most in the case of ASCII letters and in runs of separators, which
// Windows reads as one, so they are one module.
std::string module_key(std::string_view name) {
  std::string key;
  for (const char c : dotted(name)) {
    if (c == '.' && (key.empty() || key.ends_with('.'))) continue;
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (key.ends_with('.')) key.pop_back();
  return key;
}

std::string module_value_line(const Binding& import, const Module& module,
                              std::string_view prefix) {
  return concat("var ", import.local, " = ", module_value(import.name, module, prefix), '\n');
}

bool is_name(std::string_view text) {
  return !text.empty() && !is_digit(text[0]) && std::ranges::all_of(text, mi_is_word);
}

// Whether `text` may begin the name of a module. A line such as "import = 1" uses a variable.
bool begins_a_path(std::string_view text) {
  const char first = text.empty() ? ' ' : text[0];
  return mi_is_word(first) || first == '.' || first == '/' || first == '\\' ||
         static_cast<unsigned char>(first) >= 0x80;
}

// What is wrong with an import or a from line, or nothing. Its names are copied in front of "=".
std::optional<std::string> fault_of(std::string_view line) {
  if (const auto rest = after_keyword(line, "import")) {
    if (!begins_a_path(*rest)) return std::nullopt;
    if (rest->ends_with(" as") && !split_at(*rest, " as ")) return "import 的 as 后缺少别名";
    const Binding import = mi_split_import(*rest);
    if (import.local.empty()) return "import 的 as 后缺少别名";
    if (!is_name(import.local)) return concat("import 绑定的名称应为标识符： ", import.local);
    return std::nullopt;
  }
  const auto rest = after_keyword(line, "from");
  if (!rest || !begins_a_path(*rest)) return std::nullopt;
  const auto from = mi_split_from(line);
  if (!from) {
    if (rest->ends_with(" import")) return "from 的 import 后缺少名称";
    return std::nullopt;
  }
  if (from->names == "*") return std::nullopt;
  if (split_list(from->names).empty()) return "from 的 import 后缺少名称";
  for (const std::string_view item : split_list(from->names)) {
    const auto [name, local] = split_at(item, " as ").value_or(std::pair(item, item));
    if (!is_name(name) || !is_name(local)) return concat("from 绑定的名称应为标识符： ", item);
  }
  return std::nullopt;
}

template <typename Visit>
void for_each_word(std::string_view text, Visit visit) {
  for (std::string_view word; !text.empty(); text.remove_prefix(word.size())) {
    const Lexeme lexeme = first_lexeme(text);
    word = lexeme.text;
    if (lexeme.kind == Lexeme::kWord) visit(word);
  }
}

bool has_word(std::string_view text, std::string_view wanted) {
  bool found = false;
  for_each_word(text, [&](std::string_view word) { found |= word == wanted; });
  return found;
}

// `start`, made longer until no word of `texts` begins with it.
std::string unused_start(std::span<const std::string_view> texts, std::string start) {
  for (bool taken = true; taken;) {
    taken = false;
    for (const std::string_view text : texts) {
      for_each_word(text, [&](std::string_view word) {
        if (!word.starts_with(start)) return;
        start += '_';
        taken = true;
      });
    }
  }
  return start;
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
    find_repeated_imports(renamed);
    std::string rest;
    std::vector<std::pair<int, std::string>> faults;  // by their line in `rest`, from 0
    for (const std::string_view line : lines_of(renamed)) {
      if (auto fault = fault_of(line)) {
        faults.emplace_back(std::ranges::count(rest, '\n'), std::move(*fault));
        rest += line;
      } else if (!expand_line(line)) {
        rest += line;
      }
      // The line may be all that its block holds.
      if (is_import_or_from(line) && !mi_indent_of(line).empty()) {
        append(rest, mi_indent_of(line), "var mi_import_dummy = 0\n");
      }
    }
    const int head_lines = static_cast<int>(std::ranges::count(head_, '\n'));
    for (auto& [line, fault] : faults) {
      faults_.emplace_back(line + head_lines + 1, std::move(fault));
    }
    return {head_ + rest, display_names_, module_values_, std::move(faults_)};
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
    const auto [entry, is_new] = modules_.try_emplace(module_key(name));
    std::optional<Module>& module = entry->second;
    if (is_new) module = mi_read_module(dotted(name), roots_, environment_);
    return module ? &*module : nullptr;
  }

  // The prefix of the names of a module, after the name that it was first imported by, so that
  // every spelling of its path gives the same names.
  std::string prefix_of(std::string_view name) {
    return mi_prefix_of(spellings_.try_emplace(module_key(name), name).first->second);
  }

  // Moves what an import line stands for into the head. False if the line has to stay.
  bool expand_line(std::string_view line) {
    if (const auto from = mi_split_from(line)) {
      const Module* module = inline_module(from->module, "（from 导入）");
      if (module) head_ += mi_bind_from(*from, *module, prefix_of(from->module));
      return module != nullptr;
    }
    if (const auto rest = after_keyword(line, "import")) {
      const Binding import = mi_split_import(*rest);
      const Module* module = inline_module(import.name, "（import）");
      if (module) head_ += bind_module_value(import, *module);
      return module != nullptr;
    }
    return false;
  }

  // Finds the modules that the script imports more than once under a name, and a start for the
  // names of the functions that make their values which no word of the script or of its modules
  // begins with, so that nothing else in the program can bind those names.
  void find_repeated_imports(std::string_view script) {
    std::vector<std::string_view> texts{script};
    std::map<const Module*, int> imports;
    bool names_the_maker = has_word(script, "orvikc_module");
    for (const std::string_view line : lines_of(script)) {
      const Module* module = nullptr;
      std::string_view name;
      bool binds_a_name = false;
      if (const auto from = mi_split_from(line)) {
        name = from->module;
        module = find_module(name);
      } else if (const auto rest = after_keyword(line, "import")) {
        const Binding import = mi_split_import(*rest);
        name = import.name;
        module = find_module(name);
        binds_a_name = is_name(import.local);
      }
      if (!module) continue;
      texts.push_back(module->text);
      if (binds_a_name && ++imports[module] == 2) makers_.emplace(module, "");
      // A name that a module does not offer keeps its own name in the program.
      names_the_maker =
          names_the_maker || (has_word(module->text, "orvikc_module") &&
                              has_word(prefixed_text(*module, prefix_of(name)), "orvikc_module"));
    }
    // A script or a module may define orvikc_module itself. Then each import keeps a table of its
    // own, so that each call of that function is traced at the line of its import.
    if (names_the_maker) makers_.clear();
    if (!makers_.empty()) maker_start_ = unused_start(texts, "orvikc_module_");
  }

  // Each import has a table of its own, filled from the module's symbols where the import stands.
  // A module imported again has the table written once, in a function that each import calls. The
  // function follows the first import on its line, so that the lines keep their numbers and begin
  // as they did.
  std::string bind_module_value(const Binding& import, const Module& module) {
    const auto maker = makers_.find(&module);
    if (maker == makers_.end() || !is_name(import.local)) {
      return module_value_line(import, module, prefix_of(import.name));
    }
    std::string& name = maker->second;
    std::string function;
    if (name.empty()) {
      name = concat(maker_start_, module_values_.size() + 1);
      module_values_.insert(name);
      function = concat(" def ", name, "() return ",
                        module_value(import.name, module, prefix_of(import.name)));
    }
    return concat("var ", import.local, " = ", name, "()", function, '\n');
  }

  const Module* inline_module(std::string_view name, std::string_view line_kind) {
    const Module* module = find_module(name);
    if (!module) {
      environment_.report(escape_controls(concat("orvikc: 找不到模块  ", name, ' ', line_kind)));
    } else if (seen_.insert(module).second) {
      head_ += mi_bind_module_imports(prefixed_text(*module, prefix_of(name)));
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
      // Counted only for a fault, since the head grows with each module.
      if (auto fault = is_import_or_from(line) ? fault_of(line) : std::nullopt) {
        const auto number = static_cast<int>(std::ranges::count(head_, '\n') +
                                             std::ranges::count(bindings, '\n') + 1);
        faults_.emplace_back(number, std::move(*fault));
      }
      if (const auto names = after_keyword(line, "import")) {
        const Binding import = mi_split_import(*names);
        const Module* module = find_module(import.name);
        const std::string prefix = prefix_of(import.name);
        bindings += module ? module_value_line(import, *module, prefix)
                           : module_value_line(import, {}, prefix);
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
            {std::string(name), std::string(local), concat(prefix_of(from->module), name)});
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
  std::map<std::string, std::optional<Module>> modules_;  // By `module_key`.
  std::map<std::string, std::string> spellings_;          // By `module_key`.
  std::set<const Module*> seen_;                          // Those whose text is in the head.
  // For each module that the script imports more than once under a name, the function that makes
  // its value, once it is written. Each name begins with `maker_start_`.
  std::map<const Module*, std::string> makers_;
  std::string maker_start_;
  NameSet module_values_;  // The names in `makers_`.
  NameMap display_names_;
  std::string head_;  // The modules and the bindings, which go in front of the script.
  std::vector<std::pair<int, std::string>> faults_;  // As in `Expansion`.
};

}  // namespace

Expansion mi_expand_imports(std::string_view script, const SearchRoots& roots,
                            Environment& environment) {
  return Importer(roots, environment).expand(script);
}

}  // namespace orvik::bootstrap
