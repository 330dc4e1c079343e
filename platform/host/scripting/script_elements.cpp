/*
 * Turns JSON tables of script classes, properties, methods and enumerations into lookup maps, and
 * answers by name or four-character ID what a class offers. The constructor seeds the maps from
 * the built-in class list and then adds the host table; a later Add merges one more table into
 * them. Two relations are kept apart: parents_ holds inheritance, is filled from the built-in list
 * and drives Lineage, while an object's own parents say which classes contain it and drive
 * FindChild. The parsing helpers throw TableError, which Add turns into a failed Status. The class
 * functions at the end work on the built-in list alone.
 */
#include "scripting/script_elements.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "document/document_ids.h"
#include "scripting/script_classes.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"

namespace host {
namespace {

using nlohmann::json;

// Carries a parse failure out of nested helpers, so they can return plain values; Add catches it
// and passes the message on.
struct TableError {
  std::string message;
};

// The place grows as parsing descends, so a message pinpoints the entry, for example: host:
// objects[3]/properties[0]/type: "foo" is not a value type.
[[noreturn]] void Fail(const std::string& place, const std::string& what) {
  throw TableError{place + ": " + what};
}

// The returned reference points into the table, so it is valid only while the caller keeps that
// table alive.
const json& Field(const json& object, const char* key, const std::string& place) {
  if (!object.is_object()) Fail(place, "is not an object");
  auto found = object.find(key);
  if (found == object.end()) Fail(place, fmt::format("has no \"{}\"", key));
  return *found;
}

std::string Text(const json& value, const std::string& place) {
  if (!value.is_string()) Fail(place, "is not a string");
  return value.get<std::string>();
}

ScriptID ID(const json& object, const std::string& place) {
  const std::string text = Text(Field(object, "id", place), place + "/id");
  auto id = ParseFourCC(text);
  if (!id) Fail(place + "/id", fmt::format("\"{}\" is not four characters", text));
  return *id;
}

// Accepts lower-case letters, digits and inner hyphens: "text-frame" passes, "Text" and "-frame"
// fail. Lookups compare names exactly, so one spelling rule for all tables matters.
std::string Name(const json& object, const std::string& place) {
  std::string name = Text(Field(object, "name", place), place + "/name");
  if (name.empty() || name.front() == '-' || name.back() == '-')
    Fail(place + "/name", "is not a kebab-case name");
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
      Fail(place + "/name", fmt::format("\"{}\" is not a kebab-case name", name));
  return name;
}

// Takes a JSON unsigned number or a string. Base 0 lets the string carry a prefix: "0x10" gives 16
// and "010" gives 8.
std::uint32_t Number(const json& value, const std::string& place) {
  if (value.is_number_unsigned()) return value.get<std::uint32_t>();
  const std::string text = Text(value, place);
  try {
    std::size_t used = 0;
    unsigned long number = std::stoul(text, &used, 0);
    // Requiring the whole text to be consumed refuses "12px", where stoul stops after two
    // characters. Text that stoul rejects by throwing ends at the same Fail below.
    if (used == text.size() && number <= 0xFFFFFFFFul) return std::uint32_t(number);
  } catch (const std::exception&) {
  }
  Fail(place, fmt::format("\"{}\" is not a number", text));
}

// Refusing unknown keys makes a misspelt optional field, such as "readonly" for "readOnly", an
// error instead of a silently applied default.
void CheckKeys(const json& object, std::initializer_list<const char*> allowed, const std::string& place) {
  for (auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) Fail(place, fmt::format("unknown field \"{}\"", key));
  }
}

// Names are searched through the whole list before IDs, so text of four characters that is one
// element's name and another's ID finds the name. Among duplicates the first added wins.
template <class T>
const T* ByNameOrID(const std::vector<T>& list, std::string_view text) {
  for (const T& element : list)
    if (element.name == text) return &element;
  if (auto id = ParseFourCC(text))
    for (const T& element : list)
      if (element.id == *id) return &element;
  return nullptr;
}

}  // namespace

// Packs the first character into the highest byte: "page" becomes 0x70616765. Any four bytes are
// accepted.
std::optional<ScriptID> ParseFourCC(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::uint32_t value = 0;
  // The cast to an unsigned byte keeps a character above 0x7F from being sign-extended and
  // overwriting the bytes already packed.
  for (char c : text) value = (value << 8) | std::uint8_t(c);
  return ScriptID{value};
}

// Inverse of ParseFourCC: reads from the highest byte down, so the text parses back to the same
// ID.
std::string FourCCText(ScriptID id) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char((id.Get() >> shift) & 0xFF);
  return text;
}

// Recursive parser for type text. An enumeration must already be in elements, and one unknown part
// makes the whole type fail.
std::optional<ValueType> ParseValueType(std::string_view text, const ScriptElements& elements) {
  // Splitting on " or " comes before the "list of " test, so "list of int32 or string" means a
  // list of int32, or a string, not a list of mixed values.
  if (auto split = text.find(" or "); split != std::string_view::npos) {
    auto first = ParseValueType(text.substr(0, split), elements);
    auto rest = ParseValueType(text.substr(split + 4), elements);
    if (!first || !rest) return std::nullopt;
    ValueType either{ValueType::Kind::kEither};
    either.alternatives.push_back(*first);
    // The split is at the first " or ", so only the rest can itself be an either. Splicing its
    // alternatives in keeps the type flat: "int32 or real or string" gives one either with three
    // alternatives.
    if (rest->kind == ValueType::Kind::kEither)
      either.alternatives.insert(either.alternatives.end(), rest->alternatives.begin(),
                                 rest->alternatives.end());
    else
      either.alternatives.push_back(*rest);
    return either;
  }
  if (text.starts_with("list of ")) {
    auto element = ParseValueType(text.substr(8), elements);
    if (!element) return std::nullopt;
    ValueType list{ValueType::Kind::kList};
    list.alternatives.push_back(*element);
    return list;
  }
  if (text.starts_with("enum ")) {
    const Enumeration* enumeration = elements.FindEnumeration(text.substr(5));
    if (!enumeration) return std::nullopt;
    ValueType type{ValueType::Kind::kEnumeration};
    type.enumeration = enumeration->id;
    return type;
  }
  static constexpr std::pair<std::string_view, ValueType::Kind> kPlain[] = {
      {"any", ValueType::Kind::kAny},     {"boolean", ValueType::Kind::kBoolean},
      {"int16", ValueType::Kind::kInt16}, {"int32", ValueType::Kind::kInt32},
      {"real", ValueType::Kind::kReal},   {"string", ValueType::Kind::kString},
      {"file", ValueType::Kind::kFile},   {"object", ValueType::Kind::kObject},
  };
  for (auto [name, kind] : kPlain)
    if (name == text) return ValueType{kind};
  return std::nullopt;
}

ScriptElements::ScriptElements() {
  // Built-in classes get their names here first, so an entry with the same ID in a table extends
  // the class instead of defining it.
  for (const HostScriptClass& cls : kHostScriptClasses) {
    ObjectElement object;
    object.name = std::string(cls.name);
    object.id = cls.id;
    objects_[cls.id.Get()] = object;
    // A parent ID of zero marks a root class; leaving it out of the map is what ends Lineage
    // there.
    if (cls.parent.Get() != 0) parents_[cls.id.Get()] = cls.parent;
  }
  Add(json::parse(HostScriptElementsJSON()), "host");
}

// Stops at the first error. Entries merged before it stay in the maps, so a failed Status does not
// mean that the elements are unchanged.
Status ScriptElements::Add(const json& table, const std::string& source) {
  try {
    if (!table.is_object()) Fail(source, "scriptElements is not an object");
    CheckKeys(table, {"enumerations", "objects"}, source);
    // Enumerations go first because property, parameter and result types in the same table may
    // name them as "enum ...", and those are resolved while the objects are added.
    if (auto found = table.find("enumerations"); found != table.end())
      for (std::size_t i = 0; i < found->size(); ++i)
        AddEnumeration((*found)[i], fmt::format("{}: enumerations[{}]", source, i));
    // The conditional yields a temporary, a copy of the list or an empty array, and the reference
    // extends its life to the end of the block.
    const json& objects = table.contains("objects") ? table.at("objects") : json::array();
    for (std::size_t i = 0; i < objects.size(); ++i)
      AddObject(objects[i], fmt::format("{}: objects[{}]", source, i));
  } catch (const TableError& error) {
    return Status::Failure(error.message);
  } catch (const json::exception& error) {
    // Covers what the JSON library throws itself, such as a "collection" that is not a boolean;
    // such messages carry just the source, not the place.
    return Status::Failure(fmt::format("{}: {}", source, error.what()));
  }
  return {};
}

void ScriptElements::AddEnumeration(const json& entry, const std::string& place) {
  CheckKeys(entry, {"id", "name", "values"}, place);
  Enumeration enumeration{Name(entry, place), ID(entry, place), {}};
  const json& values = Field(entry, "values", place);
  for (std::size_t v = 0; v < values.size(); ++v) {
    const std::string at = fmt::format("{}/values[{}]", place, v);
    CheckKeys(values[v], {"id", "name", "value"}, at);
    enumeration.values.push_back({Name(values[v], at), ID(values[v], at)});
  }
  // An enumeration with an ID already present replaces the earlier one whole, unlike objects,
  // which are merged.
  enumerations_[enumeration.id.Get()] = std::move(enumeration);
}

// An absent field gives a default-constructed ValueType, while a field that is present but
// unreadable fails.
ValueType ScriptElements::TypeField(const json& entry, const char* key, const std::string& place) const {
  auto found = entry.find(key);
  if (found == entry.end()) return ValueType{};
  const std::string text = Text(*found, place + "/" + key);
  auto parsed = ParseValueType(text, *this);
  if (!parsed) Fail(place + "/" + key, fmt::format("\"{}\" is not a value type", text));
  return *parsed;
}

// A parent names a host class, a class added before, or a four-character ID.
ScriptID ScriptElements::ParentClass(const json& parent, const std::string& place) const {
  // Built-in classes are tried first, then the names in objects_, and last the text as a raw ID.
  // That ID need not belong to a class added so far, so a table can refer to a class that comes
  // later.
  const std::string text = Text(parent, place);
  if (const HostScriptClass* host = FindHostScriptClass(text)) return host->id;
  std::optional<ScriptID> cls;
  for (const auto& [key, other] : objects_)
    if (other.name == text) cls = other.id;
  if (!cls) cls = ParseFourCC(text);
  if (!cls) Fail(place, fmt::format("\"{}\" names no class", text));
  return *cls;
}

// Defines a class or extends the one with the same ID. Parents, properties and methods are
// appended when extending, so several tables can contribute to one class.
void ScriptElements::AddObject(const json& entry, const std::string& place) {
  CheckKeys(entry,
            {"id", "name", "parents", "property", "proxy", "collection", "provider", "properties", "methods"},
            place);
  const ScriptID id = ID(entry, place);
  ObjectElement& object = objects_[id.Get()];
  // A name is set on first definition, so an empty one means that operator[] has just created the
  // entry. An extending entry may omit the name, but may not change it.
  const bool extending = !object.name.empty();
  if (!extending) {
    object.id = id;
    object.name = Name(entry, place);
  } else if (entry.contains("name") && Name(entry, place) != object.name) {
    Fail(place + "/name", "differs from the name the class has");
  }
  // The default provider for this entry's members: the entry's own, or else the one the class has.
  // When extending, the class keeps its provider, so the new one applies to the added members
  // alone; a member's own "provider" overrides both.
  ImplementationID provider = object.provider;
  if (entry.contains("provider"))
    provider = ImplementationID(Number(entry.at("provider"), place + "/provider"));
  if (!extending) object.provider = provider;
  if (auto parents = entry.find("parents"); parents != entry.end())
    for (const json& parent : *parents) object.parents.push_back(ParentClass(parent, place + "/parents"));
  if (auto property = entry.find("property"); property != entry.end()) {
    auto pid = ParseFourCC(Text(*property, place + "/property"));
    if (!pid) Fail(place + "/property", "is not four characters");
    object.property = *pid;
    object.proxyClass = kPreferenceProxyScriptClass;
  }
  // Must follow the "property" step, which sets the preference proxy: an explicit "proxy" then
  // wins.
  if (entry.contains("proxy")) object.proxyClass = ClassID(Number(entry.at("proxy"), place + "/proxy"));
  if (entry.contains("collection")) object.collection = entry.at("collection").get<bool>();
  if (auto properties = entry.find("properties"); properties != entry.end()) {
    for (std::size_t p = 0; p < properties->size(); ++p) {
      const std::string at = fmt::format("{}/properties[{}]", place, p);
      const json& item = (*properties)[p];
      CheckKeys(item, {"id", "name", "type", "readOnly", "provider"}, at);
      PropertyElement element{Name(item, at), ID(item, at), TypeField(item, "type", at),
                              item.value("readOnly", false), provider};
      if (item.contains("provider")) element.provider = ImplementationID(Number(item.at("provider"), at));
      object.properties.push_back(std::move(element));
    }
  }
  if (auto methods = entry.find("methods"); methods != entry.end())
    for (std::size_t m = 0; m < methods->size(); ++m)
      object.methods.push_back(MethodFrom((*methods)[m], fmt::format("{}/methods[{}]", place, m), provider));
}

// The provider passed in is the default from the class entry. Parameters keep table order and are
// optional unless "required" is true.
MethodElement ScriptElements::MethodFrom(const json& item, const std::string& place,
                                         ImplementationID provider) const {
  CheckKeys(item, {"id", "name", "parameters", "result", "provider"}, place);
  MethodElement method{Name(item, place), ID(item, place), {}, TypeField(item, "result", place), provider};
  if (item.contains("provider")) method.provider = ImplementationID(Number(item.at("provider"), place));
  if (auto parameters = item.find("parameters"); parameters != item.end()) {
    for (std::size_t q = 0; q < parameters->size(); ++q) {
      const std::string where = fmt::format("{}/parameters[{}]", place, q);
      const json& parameter = (*parameters)[q];
      CheckKeys(parameter, {"id", "name", "type", "required"}, where);
      method.parameters.push_back({Name(parameter, where), ID(parameter, where),
                                   TypeField(parameter, "type", where), parameter.value("required", false)});
    }
  }
  return method;
}

const ObjectElement* ScriptElements::FindObject(ScriptID id) const {
  auto found = objects_.find(id.Get());
  return found == objects_.end() ? nullptr : &found->second;
}

// A class counts as a child if one of its containing parents is the given class or an ancestor of
// it, so children declared for a base class are found under derived ones too.
const ObjectElement* ScriptElements::FindChild(ScriptID parent, std::string_view nameOrID) const {
  const std::vector<ScriptID> lineage = Lineage(parent);
  auto isChild = [&](const ObjectElement& object) {
    for (ScriptID cls : object.parents)
      if (std::find(lineage.begin(), lineage.end(), cls) != lineage.end()) return true;
    return false;
  };
  // Containment is tested along with the name, so a class of the same name under another parent
  // does not end the search.
  for (const auto& [key, object] : objects_)
    if (object.name == nameOrID && isChild(object)) return &object;
  if (auto id = ParseFourCC(nameOrID))
    if (const ObjectElement* object = FindObject(*id); object && isChild(*object)) return object;
  return nullptr;
}

// Searches from the class outwards, so its own property hides an ancestor's. The result points
// into the object's vector; an Add that extends that object can move the elements and leave the
// pointer dangling.
const PropertyElement* ScriptElements::FindProperty(ScriptID cls, std::string_view nameOrID) const {
  for (ScriptID at : Lineage(cls))
    if (const ObjectElement* object = FindObject(at))
      if (const PropertyElement* property = ByNameOrID(object->properties, nameOrID)) return property;
  return nullptr;
}

const MethodElement* ScriptElements::FindMethod(ScriptID cls, std::string_view nameOrID) const {
  for (ScriptID at : Lineage(cls))
    if (const ObjectElement* object = FindObject(at))
      if (const MethodElement* method = ByNameOrID(object->methods, nameOrID)) return method;
  return nullptr;
}

const Enumeration* ScriptElements::FindEnumeration(std::string_view nameOrID) const {
  for (const auto& [key, enumeration] : enumerations_)
    if (enumeration.name == nameOrID) return &enumeration;
  if (auto id = ParseFourCC(nameOrID))
    if (auto found = enumerations_.find(id->Get()); found != enumerations_.end()) return &found->second;
  return nullptr;
}

// Looks in the preferred enumeration first, since the same value ID may occur in several under
// different names; the others are a fallback.
std::optional<std::string> ScriptElements::EnumerationValueName(ScriptID value, ScriptID preferred) const {
  if (auto found = enumerations_.find(preferred.Get()); found != enumerations_.end())
    for (const EnumerationValue& entry : found->second.values)
      if (entry.id == value) return entry.name;
  for (const auto& [key, enumeration] : enumerations_)
    for (const EnumerationValue& entry : enumeration.values)
      if (entry.id == value) return entry.name;
  return std::nullopt;
}

// Strict, unlike the reverse lookup: a value from another enumeration is not accepted, and an
// unknown enumeration gives nothing.
std::optional<ScriptID> ScriptElements::EnumerationValueID(std::string_view nameOrID,
                                                           ScriptID enumeration) const {
  auto found = enumerations_.find(enumeration.Get());
  if (found == enumerations_.end()) return std::nullopt;
  if (const EnumerationValue* value = ByNameOrID(found->second.values, nameOrID)) return value->id;
  return std::nullopt;
}

// The class itself comes first, then its ancestors, nearest first. A class without an entry in
// parents_ gives just itself; the limit of 16 entries ends the walk even if the parents form a
// loop.
std::vector<ScriptID> ScriptElements::Lineage(ScriptID cls) const {
  std::vector<ScriptID> lineage{cls};
  for (auto found = parents_.find(cls.Get()); found != parents_.end() && lineage.size() < 16;
       found = parents_.find(found->second.Get()))
    lineage.push_back(found->second);
  return lineage;
}

bool ScriptElements::IsA(ScriptID cls, ScriptID ancestor) const {
  auto lineage = Lineage(cls);
  return std::find(lineage.begin(), lineage.end(), ancestor) != lineage.end();
}

const HostScriptClass* FindHostScriptClass(std::string_view nameOrID) {
  for (const HostScriptClass& cls : kHostScriptClasses)
    if (cls.name == nameOrID) return &cls;
  if (auto id = ParseFourCC(nameOrID))
    for (const HostScriptClass& cls : kHostScriptClasses)
      if (cls.id == *id) return &cls;
  return nullptr;
}

// Walks the built-in list and so needs no ScriptElements. A class is its own ancestor, and one
// missing from the list is related to nothing else.
bool ScriptClassIsA(ScriptID cls, ScriptID ancestor) {
  for (int guard = 0; guard < 16; ++guard) {
    if (cls == ancestor) return true;
    const HostScriptClass* host = FindHostScriptClass(FourCCText(cls));
    if (!host || host->parent.Get() == 0) return false;
    cls = host->parent;
  }
  return false;
}

ScriptID ScriptClassOf(const UIDRef& object, ClassID cls) {
  // The lookup result is dereferenced unchecked, so each name used below must be present in
  // kHostScriptClasses.
  auto is = [&](std::string_view name) { return FindHostScriptClass(name)->id; };
  if (cls == kApplicationClass) return is("application");
  if (cls == kDocumentClass) return is("document");
  if (cls == kMasterSpreadClass) return is("master-spread");
  if (cls == kSpreadClass) return is("spread");
  if (cls == kButtonClass) return is("button");
  if (cls == kMultiStateObjectClass) return is("multi-state-object");
  if (cls == kTextFrameClass) return is("text-frame");
  if (cls == kGraphicFrameClass) return is("graphic-frame");
  if (cls == kImageItemClass) return is("image");
  if (cls == kVideoItemClass || cls == kSoundItemClass) return is("media");
  // A state is stored as a group, so the class ID alone cannot tell them apart. A group whose
  // parent has IMultiStateObject or IBehaviorList is a state; one without a parent or hierarchy
  // stays a group.
  if (cls == kGroupClass) {
    auto hierarchy = Query<IHierarchy>(object);
    auto parent = hierarchy ? hierarchy->QueryParent() : Ref<IHierarchy>();
    const bool isState = parent && (Query<IMultiStateObject>(parent) || Query<IBehaviorList>(parent));
    return is(isState ? "state" : "group");
  }
  // Classes not listed above get the general page item class, so a new kind of object needs its
  // own line to expose more specific elements.
  return is("page-item");
}

}  // namespace host
