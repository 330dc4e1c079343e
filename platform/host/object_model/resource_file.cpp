/*
 * Turns the JSON text of a plug-in's resource file into a ResourceData, then keeps the installed
 * ones in a single list that the lookups search. ReadResourceFile hands its text to
 * ParseResourceText, which runs one reader per section; a reader that meets bad input throws, and
 * the whole file is refused with one line of error. Parsing asks the object model about existing
 * classes but changes nothing there. InstallResources does that: it passes classes, add-ins and
 * services to the object model and keeps the strings, tables, blobs and script elements here.
 */
#include "resource_file.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "object_model.h"
#include "tessaryn/command.h"
#include "tessaryn/conversion.h"
#include "tessaryn/m2m.h"
#include "tessaryn/reference_conversion.h"
#include "tessaryn/stream.h"

namespace host {

namespace {

using nlohmann::json;

// Pairs a spelling with its number. The view doesn't own its text, so entries are built from
// string literals, which last as long as the program.
struct Named {
  std::string_view name;
  std::uint32_t id;
};

// Interfaces that a resource file may name instead of numbering: those of the host's private range
// above all.
constexpr std::array kInterfaceNames{
    Named{"IKXUnknown", IKXUnknown::kDefaultIID.Get()},
    Named{"IBoss", IBoss::kDefaultIID.Get()},
    Named{"ICommand", ICommand::kDefaultIID.Get()},
    Named{"ICommandSequence", ICommandSequence::kDefaultIID.Get()},
    Named{"IQ9ServiceProvider", IQ9ServiceProvider::kDefaultIID.Get()},
    Named{"IStartupShutdownService", IStartupShutdownService::kDefaultIID.Get()},
    Named{"IObserver", IObserver::kDefaultIID.Get()},
    Named{"IErrorStringService", IErrorStringService::kDefaultIID.Get()},
    Named{"ISubject", ISubject::kDefaultIID.Get()},
    Named{"IKXStream", IKXStream::kDefaultIID.Get()},
    Named{"IConversionProvider", IConversionProvider::kDefaultIID.Get()},
    Named{"IResponder", IResponder::kDefaultIID.Get()},
    Named{"IM2MMessageListener", IM2MMessageListener::kDefaultIID.Get()},
    Named{"IReferenceConverter", IReferenceConverter::kDefaultIID.Get()},
    Named{"IRIDXNotifierHandler", IRIDXNotifierHandler::kDefaultIID.Get()},
};

// Accepted only in the "service" field of a services entry. A service that isn't listed can still
// be given by number.
constexpr std::array kServiceNames{
    Named{"startup-shutdown", kStartupShutdownService.Get()},
    Named{"error-strings", kErrorStringService.Get()},
    Named{"conversion", kConversionService.Get()},
    Named{"responder", kResponderService.Get()},
    Named{"model-message-listener", kModelMessageListenerService.Get()},
    Named{"export-provider", kExportProviderService.Get()},
    Named{"document-iteration", kDocIterationService.Get()},
    Named{"reference-converter", kReferenceConverterService.Get()},
    Named{"reference-notifier", kReferenceNotifierService.Get()},
    Named{"script-provider", kScriptProviderService.Get()},
    Named{"xml-parser", kXMLParserService.Get()},
    Named{"behavior-provider", kBehaviorProviderService.Get()},
    Named{"panel", kPanelService.Get()},
    Named{"fallback-hyphenation", kFallbackHyphenationService.Get()},
};

// Thrown with the place in the file; caught once, where the file's name is added.
struct ResourceError {
  // Already starts with the place, such as "classes[2].id", but not with the file's name.
  std::string message;
};

// An empty place stands for the top level of the file, and the message then goes without a prefix.
// Because this never returns, functions such as Number can end on a call to it without a return
// value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ResourceError{where.empty() ? what : where + ": " + what};
}

// Strips blanks and tabs at both ends, no other white space. Text made up of blanks alone comes
// back empty.
std::string Trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

// Takes the whole text or nothing: "0x1F" gives 31 and "31" gives 31, while "31 ", "-1", "0x" and
// "" give none. Callers that allow blanks around a number have to trim first.
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character it can't use, so the end has to be compared as
  // well. A value above 32 bits comes back as an error, not as a wrapped number.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Accepts a JSON number or a string holding one, since JSON itself has no hexadecimal. Negative
// numbers and fractions aren't unsigned in the parser's eyes and drop through to the failure, as
// does a number that is too large.
std::uint32_t Number(const json& value, const std::string& where) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number <= 0xFFFFFFFFu) return std::uint32_t(number);
  } else if (value.is_string()) {
    if (auto number = ParseNumber(value.get<std::string>())) return *number;
  }
  Fail(where, fmt::format("{} is not a number from 0 to 0xFFFFFFFF", value.dump()));
}

// The type is checked before get, because get would throw the JSON library's own type error, which
// ParseResourceText doesn't catch.
std::string Text(const json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, fmt::format("{} is not a string", value.dump()));
  return value.get<std::string>();
}

template <std::size_t N>
std::uint32_t NumberOrName(const json& value, const std::array<Named, N>& names, const std::string& where) {
  // Names are tried before numbers, with an exact match that heeds case. A JSON number skips the
  // table and goes straight to Number.
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    for (const auto& named : names)
      if (named.name == text) return named.id;
    if (auto number = ParseNumber(text)) return *number;
    Fail(where, fmt::format("\"{}\" is neither a number nor a known name", text));
  }
  return Number(value, where);
}

// Every key must be one of those allowed: a misspelt key would otherwise be lost quietly.
void OnlyKeys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& where) {
  // This has to come first: items() also walks arrays, with the indexes as keys. Callers rely on
  // it too, as they go on to look up keys in the same value.
  if (!object.is_object()) Fail(where, "is not an object");
  for (const auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      Fail(where, fmt::format("unknown field \"{}\"", key));
}

// The reference points into the parsed document and is good only while that lives. Testing first
// turns a missing key into an error with its place; at() alone would throw a type that isn't
// caught here.
const json& Required(const json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) Fail(where, fmt::format("\"{}\" is missing", key));
  return object.at(key);
}

const json& Array(const json& value, const std::string& where) {
  if (!value.is_array()) Fail(where, "is not an array");
  return value;
}

// "0x20504 = 0x20506", or an interface alone: the host's default implementation of it.
InterfaceBinding Binding(const json& value, const std::string& where) {
  std::string text = Text(value, where);
  auto equals = text.find('=');
  // Without an equals sign find gives npos, and substr then takes the whole text. For "IObserver =
  // 0x20506" this leaves "IObserver", and the part after the sign is trimmed to "0x20506" below.
  std::string iidText = Trim(std::string_view(text).substr(0, equals));
  InterfaceBinding binding{InterfaceID(NumberOrName(json(iidText), kInterfaceNames, where)), kInvalidImpl};
  if (equals != std::string::npos) {
    // Implementations have no table of names, so the right side must be a number. An explicit 0 is
    // refused; the default is asked for by leaving out the equals sign.
    auto implementation = ParseNumber(Trim(std::string_view(text).substr(equals + 1)));
    if (!implementation || *implementation == 0)
      Fail(where, fmt::format("\"{}\" names no implementation", text));
    binding.implementation = ImplementationID(*implementation);
  }
  if (!binding.iid.IsValid()) Fail(where, "interface 0 does not exist");
  return binding;
}

// One list may bind an interface only once, however it is spelt: a name and its number meet as the
// same ID in the set. An empty array is valid and gives no bindings.
std::vector<InterfaceBinding> Bindings(const json& value, const std::string& where) {
  std::vector<InterfaceBinding> bindings;
  std::set<InterfaceID> seen;
  for (std::size_t i = 0; i < Array(value, where).size(); ++i) {
    std::string place = fmt::format("{}[{}]", where, i);
    InterfaceBinding binding = Binding(value[i], place);
    if (!seen.insert(binding.iid).second)
      Fail(place, fmt::format("interface 0x{:X} is bound twice", binding.iid.Get()));
    bindings.push_back(binding);
  }
  return bindings;
}

// A name is looked for in this file first, then among the classes already declared, and only then
// read as a number. So a name has to be known when the file is parsed, while a number isn't looked
// up and its class need not be declared yet.
ClassID ClassReference(const json& value, const ResourceData& data, const std::string& where) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    for (const auto& declared : data.classes)
      if (declared.name == text) return declared.id;
    if (auto cls = ObjectModel::Get().FindClassNamed(text)) return *cls;
    if (auto number = ParseNumber(text)) return ClassID(*number);
    Fail(where, fmt::format("\"{}\" names no class", text));
  }
  return ClassID(Number(value, where));
}

// Strict decoding: line breaks, blanks and missing padding all give none, while empty text gives
// an empty vector. "TWFu" holds the digits 19, 22, 5 and 46, which join to 0x4D616E and so to
// three bytes.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    // Counts 0, 1 or 2 equals signs at the end of the group. One that stands elsewhere isn't
    // counted, reaches digit() and fails there; a padded group before the last one fails on the
    // next line.
    int padding = (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=');
    if (padding && i + 4 != text.size()) return std::nullopt;
    std::uint32_t n = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int value = j >= 4 - std::size_t(padding) ? 0 : digit(text[i + j]);
      if (value < 0) return std::nullopt;
      n = n << 6 | std::uint32_t(value);
    }
    // Each group fills 24 bits, the first character highest. "TQ==" gives 0x4D0000 with a padding
    // of 2, so only the top byte, 0x4D, is kept.
    bytes.push_back(std::uint8_t(n >> 16));
    if (padding < 2) bytes.push_back(std::uint8_t(n >> 8));
    if (padding < 1) bytes.push_back(std::uint8_t(n));
  }
  return bytes;
}

// The first character becomes the highest byte: "BBlb" gives 0x42426C62. The length is counted in
// UTF-8 bytes, so a character outside ASCII takes up more than one of the four. The casts to
// uint8_t keep such bytes from spreading their sign into the higher ones.
FourCC FourCharacterCode(const json& value, const std::string& where) {
  std::string text = Text(value, where);
  if (text.size() != 4) Fail(where, fmt::format("\"{}\" is not four characters", text));
  return FourCC(std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
                std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3])));
}

void ReadPlugIn(const json& value, ResourceData& data) {
  OnlyKeys(value, {"id", "name", "dataVersion"}, "plugin");
  data.plugin = PluginID(Number(Required(value, "id", "plugin"), "plugin.id"));
  if (value.contains("name")) data.name = Text(value["name"], "plugin.name");
  if (value.contains("dataVersion")) {
    const json& version = Array(value["dataVersion"], "plugin.dataVersion");
    // Exactly two whole numbers are wanted: [3] and [3, 1.5] are both refused. Without the key,
    // dataVersion stays empty, which differs from a version of [0, 0].
    if (version.size() != 2 || !version[0].is_number_integer() || !version[1].is_number_integer())
      Fail("plugin.dataVersion", "is not [major, minor]");
    data.dataVersion = VersionID{version[0].get<std::int32_t>(), version[1].get<std::int32_t>()};
  }
}

void ReadClasses(const json& value, ResourceData& data) {
  std::set<ClassID> seen;
  for (std::size_t i = 0; i < Array(value, "classes").size(); ++i) {
    std::string where = fmt::format("classes[{}]", i);
    const json& entry = value[i];
    OnlyKeys(entry, {"id", "name", "parent", "interfaces"}, where);
    ClassDeclaration declaration{ClassID(Number(Required(entry, "id", where), where + ".id"))};
    if (!declaration.id.IsValid()) Fail(where + ".id", "class 0 does not exist");
    // Checks both this file and the live object model. A file whose classes are still declared
    // therefore can't be parsed again until its plug-in has been forgotten.
    if (!seen.insert(declaration.id).second || ObjectModel::Get().IsDeclared(declaration.id))
      Fail(where + ".id", fmt::format("class 0x{:X} is declared twice", declaration.id.Get()));
    if (entry.contains("name")) declaration.name = Text(entry["name"], where + ".name");
    if (entry.contains("interfaces"))
      declaration.interfaces = Bindings(entry["interfaces"], where + ".interfaces");
    // Each entry adds one declaration or throws, so data.classes and the JSON array share their
    // indexes. The loop for the parents below depends on that.
    data.classes.push_back(std::move(declaration));
  }
  // Parents may name classes declared further down.
  for (std::size_t i = 0; i < value.size(); ++i)
    if (value[i].contains("parent"))
      data.classes[i].parent = ClassReference(value[i]["parent"], data, fmt::format("classes[{}].parent", i));
}

void ReadAddIns(const json& value, ResourceData& data) {
  for (std::size_t i = 0; i < Array(value, "addIns").size(); ++i) {
    std::string where = fmt::format("addIns[{}]", i);
    OnlyKeys(value[i], {"class", "interfaces"}, where);
    // Resolved against data.classes, so the file's own classes must have been read by now. The
    // class may also belong to the host or to another plug-in.
    ClassID cls = ClassReference(Required(value[i], "class", where), data, where + ".class");
    data.addIns.emplace_back(cls, Bindings(Required(value[i], "interfaces", where), where + ".interfaces"));
  }
}

void ReadServices(const json& value, ResourceData& data) {
  for (std::size_t i = 0; i < Array(value, "services").size(); ++i) {
    std::string where = fmt::format("services[{}]", i);
    OnlyKeys(value[i], {"service", "class"}, where);
    ServiceID service(NumberOrName(Required(value[i], "service", where), kServiceNames, where + ".service"));
    ClassID cls = ClassReference(Required(value[i], "class", where), data, where + ".class");
    data.services.emplace_back(service, cls);
  }
}

// Keys are stored as UTF-16 units, the form in which FindString is asked for them.
void ReadStrings(const json& value, ResourceData& data) {
  if (!value.is_object()) Fail("strings", "is not an object");
  for (const auto& [key, text] : value.items())
    data.strings[WideString::FromUTF8(key).Units()] = WideString::FromUTF8(Text(text, "strings." + key));
}

void ReadStringTables(const json& value, ResourceData& data) {
  if (!value.is_object()) Fail("stringTables", "is not an object");
  for (const auto& [tableKey, entries] : value.items()) {
    std::string where = "stringTables." + tableKey;
    // JSON keys are strings, so both the table and the entry arrive as text, in decimal or
    // hexadecimal.
    auto table = ParseNumber(tableKey);
    if (!table) Fail(where, "the table is not numbered");
    if (!entries.is_object()) Fail(where, "is not an object");
    for (const auto& [entryKey, text] : entries.items()) {
      auto entry = ParseNumber(entryKey);
      if (!entry) Fail(where, fmt::format("entry \"{}\" is not numbered", entryKey));
      data.tables[{StringTableID(*table), *entry}] =
          WideString::FromUTF8(Text(text, fmt::format("{}.{}", where, entryKey)));
    }
  }
}

void ReadBlobs(const json& value, ResourceData& data) {
  for (std::size_t i = 0; i < Array(value, "blobs").size(); ++i) {
    std::string where = fmt::format("blobs[{}]", i);
    OnlyKeys(value[i], {"type", "id", "file", "data"}, where);
    FourCC type = FourCharacterCode(Required(value[i], "type", where), where + ".type");
    ResourceID id(Number(Required(value[i], "id", where), where + ".id"));
    auto bytes = DecodeBase64(Text(Required(value[i], "data", where), where + ".data"));
    if (!bytes) Fail(where + ".data", "is not base64");
    // Type and ID together make the key, so two types may use the same ID. emplace leaves an
    // existing entry alone and reports it, which is how a repeat is noticed.
    if (!data.blobs.emplace(std::pair(type, id), std::move(*bytes)).second)
      Fail(where, fmt::format("the resource {} is given twice", id.Get()));
  }
}

// Only "plugin" is required. Classes must be read before add-ins and services, which may refer to
// them by name. Script elements are kept as JSON text and not examined here.
ResourceData Read(const json& root) {
  ResourceData data;
  OnlyKeys(root,
           {"plugin", "classes", "addIns", "services", "strings", "stringTables", "blobs", "scriptElements"},
           "");
  ReadPlugIn(Required(root, "plugin", ""), data);
  if (root.contains("classes")) ReadClasses(root["classes"], data);
  if (root.contains("addIns")) ReadAddIns(root["addIns"], data);
  if (root.contains("services")) ReadServices(root["services"], data);
  if (root.contains("strings")) ReadStrings(root["strings"], data);
  if (root.contains("stringTables")) ReadStringTables(root["stringTables"], data);
  if (root.contains("blobs")) ReadBlobs(root["blobs"], data);
  if (root.contains("scriptElements")) data.scriptElements = root["scriptElements"].dump();
  return data;
}

// Created at the first call, so it doesn't depend on the order in which static objects are set up.
// Its order is that of installation, which decides between plug-ins in FindString.
std::vector<ResourceData>& Installed() {
  static std::vector<ResourceData> installed;
  return installed;
}

}  // namespace

std::optional<ResourceData> ParseResourceText(std::string_view text, const std::string& where,
                                              std::string& error) {
  // Only these two types are caught, so the readers must check a value's type before they convert
  // it. The error text is written only on failure.
  try {
    return Read(json::parse(text));
  } catch (const json::parse_error& failure) {
    error = fmt::format("{}: malformed at byte {}", where, failure.byte);
  } catch (const ResourceError& failure) {
    error = fmt::format("{}: {}", where, failure.message);
  }
  return std::nullopt;
}

std::optional<ResourceData> ReadResourceFile(const std::filesystem::path& file, std::string& error) {
  // Binary mode leaves line ends as they are, so the byte offset in a syntax error matches the
  // file. An empty file opens without trouble and then fails in the parser.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseResourceText(text.str(), file.string(), error);
}

void InstallResources(ResourceData resources) {
  ObjectModel& model = ObjectModel::Get();
  // Copied now because resources is moved from at the end.
  PluginID owner = resources.plugin;
  for (auto& declaration : resources.classes) model.DeclareClass(owner, std::move(declaration));
  for (auto& [cls, interfaces] : resources.addIns) model.DeclareAddIn(owner, cls, std::move(interfaces));
  for (auto [service, cls] : resources.services) model.DeclareService(owner, service, cls);
  // The declarations have been handed on, so the stored copy drops what is left of them.
  resources.classes.clear();
  resources.addIns.clear();
  resources.services.clear();
  // Keeps at most one entry per plug-in. Installing again also moves the plug-in to the end of the
  // search order.
  RemoveResources(owner);
  Installed().push_back(std::move(resources));
}

// Drops only what is kept in this list; the classes, add-ins and services stay in the object model
// until ObjectModel::Forget. A plug-in without an entry is no error.
void RemoveResources(PluginID plugin) {
  std::erase_if(Installed(), [&](const ResourceData& data) { return data.plugin == plugin; });
}

// The host's own texts: a plug-in's resources may translate the same keys.
constexpr std::pair<std::u16string_view, std::u16string_view> kHostStrings[] = {
    {u"kFlSt_HighDefaultName", u"High Resolution"},
    {u"kFlSt_MediumDefaultName", u"Medium Resolution"},
    {u"kFlSt_LowDefaultName", u"Low Resolution"},
};

// The plug-in installed first wins when several define a key, and the host's own text is used only
// when none does. The result is a copy, so it outlives the plug-in's resources.
std::optional<WideString> FindString(std::u16string_view key) {
  std::u16string wanted(key);
  for (const auto& data : Installed())
    if (auto found = data.strings.find(wanted); found != data.strings.end()) return found->second;
  for (auto [hostKey, text] : kHostStrings)
    if (hostKey == key) return WideString(text);
  return std::nullopt;
}

// Asks only the given plug-in, since table numbers may repeat between plug-ins. There is no
// fallback to the host's texts.
std::optional<WideString> FindTableString(PluginID plugin, StringTableID table, std::uint32_t entry) {
  for (const auto& data : Installed())
    if (data.plugin == plugin)
      if (auto found = data.tables.find({table, entry}); found != data.tables.end()) return found->second;
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FindResourceBlob(PluginID plugin, FourCC type, ResourceID id) {
  for (const auto& data : Installed())
    if (data.plugin == plugin)
      if (auto found = data.blobs.find({type, id}); found != data.blobs.end()) return found->second;
  return std::nullopt;
}

// Plug-ins without script elements are left out, so the result may be shorter than the list of
// installed files. The order is that of installation.
std::vector<ScriptElementTable> ScriptElementTables() {
  std::vector<ScriptElementTable> tables;
  for (const auto& data : Installed())
    if (data.scriptElements) tables.push_back({data.plugin, *data.scriptElements});
  return tables;
}

}  // namespace host
