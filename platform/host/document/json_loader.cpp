#include "document/json_loader.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "document/loader/document_reader.h"
#include "tessaryn/host_database.h"

namespace host {
namespace {

using loader::DocumentReader;
using loader::LoadError;

std::string LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

// A place names the description's own keys, which may hold any character: the message stays one line.
std::string OneLine(std::string message) {
  std::string line;
  for (char c : message) {
    if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20)
      line += fmt::format("\\x{:02x}", int(static_cast<unsigned char>(c)));
    else
      line += c;
  }
  return line;
}

// The JSON library's own account of what is wrong with the text.
class MalformedText {
 public:
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(std::int64_t) { return true; }
  bool number_unsigned(std::uint64_t) { return true; }
  bool number_float(double, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::ordered_json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& error) {
    std::string what = error.what();
    if (dynamic_cast<const nlohmann::detail::parse_error*>(&error)) {
      // The library's own place goes: the line and column come from the text. Its reason may hold
      // ": " ("last read: ..."), so the place ends at the first one after the column.
      if (auto column = what.find("column "); column != std::string::npos)
        if (auto colon = what.find(": ", column); colon != std::string::npos) what = what.substr(colon + 2);
      message_ = fmt::format("{}: malformed JSON: {}", LineAndColumn(text_, byte > 0 ? byte - 1 : 0), what);
    } else {
      // A number that no double holds, say: the parser tells no place for these.
      if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
      message_ = "malformed JSON: " + what;
    }
    return false;
  }

  static std::string Describe(std::string_view text) {
    MalformedText handler(text);
    nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &handler);
    return handler.message_.empty() ? "malformed JSON" : handler.message_;
  }

 private:
  explicit MalformedText(std::string_view text) : text_(text) {}
  std::string_view text_;
  std::string message_;
};

std::variant<LoadedDocument, std::string> BuildDocument(loader::JSONValue root,
                                                        const std::filesystem::path& file) {
  const std::string name = file.string();
  IDataBase* database = NewDocument();
  if (!database) return fmt::format("{}: no document can be made", name);
  LoadedDocument loaded{database};
  // Built as edits are made, so that the listeners give the buttons, media and states their timing.
  std::optional<LoadError> failed;
  DocumentReader reader(database, file.parent_path());
  const ErrorCode built = commands::Build(database, [&] {
    try {
      loaded.script = reader.Load(root);
    } catch (const LoadError& error) {
      failed = error;
      return kFailure;
    }
    return kSuccess;
  });
  if (!failed && built == kSuccess) {
    try {
      reader.ApplyShaderFilters();
    } catch (const LoadError& error) {
      failed = error;
    }
  }
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  if (failed || built != kSuccess) {
    CloseDocument(database);
    if (!failed) return fmt::format("{}: the document could not be built", name);
    return OneLine(
        fmt::format("{}: {}: {}", name, failed->place.empty() ? "document" : failed->place, failed->what));
  }
  return loaded;
}

}  // namespace

std::string DescribeMalformedJSON(std::string_view text) { return MalformedText::Describe(text); }

// The items are made as the reader walks the text: no tree of the whole description is built.
std::variant<LoadedDocument, std::string> LoadJSONDocumentText(std::string_view text,
                                                               const std::filesystem::path& file) {
  const std::optional<loader::JSONText> checked = loader::CheckJSON(text);
  if (!checked) return fmt::format("{}: {}", file.string(), MalformedText::Describe(text));
  return BuildDocument(checked->Root(), file);
}

std::variant<LoadedDocument, std::string> LoadJSONDocument(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fmt::format("{}: cannot be read", file.string());
  std::string text;
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) {
    // At once, not character by character.
    if (const auto size = std::filesystem::file_size(file, error); !error) text.resize(size);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
  } else {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) return fmt::format("{}: cannot be read", file.string());
  return LoadJSONDocumentText(text, file);
}

}  // namespace host
