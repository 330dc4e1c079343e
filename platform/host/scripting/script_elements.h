#pragma once
// Inside the host only: the script elements that resource files declare (their "scriptElements"
// key), with the host's own classes: objects, their properties and methods, the parameters and
// enumerations, each with a kebab-case name and a four-character ID, and the provider of each.

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessaryn/host_session.h"
#include "tessaryn/ids.h"

namespace host {

// The form a value takes: "boolean", "int16", "int32", "real", "string", "file", "object",
// "enum NAME", "list of TYPE", "TYPE or TYPE", "any".
struct ValueType {
  enum class Kind {
    kAny,
    kBoolean,
    kInt16,
    kInt32,
    kReal,
    kString,
    kFile,
    kObject,
    kEnumeration,
    kList,
    kEither
  };
  Kind kind = Kind::kAny;
  ScriptID enumeration;                 // kEnumeration
  std::vector<ValueType> alternatives;  // kList: the element type; kEither: the choices
};

struct EnumerationValue {
  std::string name;
  ScriptID id;
};
struct Enumeration {
  std::string name;
  ScriptID id;
  std::vector<EnumerationValue> values;
};

struct ParameterElement {
  std::string name;
  ScriptID id;
  ValueType type;
  bool required = false;
};

struct PropertyElement {
  std::string name;
  ScriptID id;
  ValueType type;
  bool readOnly = false;
  ImplementationID provider;
};

struct MethodElement {
  std::string name;
  ScriptID id;
  std::vector<ParameterElement> parameters;
  ValueType result;
  ImplementationID provider;
};

struct ObjectElement {
  std::string name;
  ScriptID id;
  std::vector<ScriptID> parents;  // the classes it is a child of
  ScriptID property;              // a preference: the parent's property that it is
  ClassID proxyClass;             // the boss class of its proxies
  bool collection = false;        // a collection of the parent: picked by ":N" or ":name"
  ImplementationID provider;
  std::vector<PropertyElement> properties;
  std::vector<MethodElement> methods;
};

class ScriptElements {
 public:
  // The host's classes and nothing else.
  ScriptElements();
  // Adds the tables of one resource file; a malformed table is one line naming the place.
  Status Add(const nlohmann::json& table, const std::string& source);

  const ObjectElement* FindObject(ScriptID id) const;
  // A child element of an object of class `parent`, by name or ID.
  const ObjectElement* FindChild(ScriptID parent, std::string_view nameOrID) const;
  // A property or method of a class or of the classes it counts as, by name or ID.
  const PropertyElement* FindProperty(ScriptID cls, std::string_view nameOrID) const;
  const MethodElement* FindMethod(ScriptID cls, std::string_view nameOrID) const;
  const Enumeration* FindEnumeration(std::string_view nameOrID) const;
  // The name of an enumeration value, preferring the enumeration given.
  std::optional<std::string> EnumerationValueName(ScriptID value, ScriptID preferred = {}) const;
  std::optional<ScriptID> EnumerationValueID(std::string_view nameOrID, ScriptID enumeration) const;
  bool IsA(ScriptID cls, ScriptID ancestor) const;
  // Every class that counts as `cls`, itself first.
  std::vector<ScriptID> Lineage(ScriptID cls) const;

 private:
  // The steps of Add; each fails with a TableError that names the place.
  void AddEnumeration(const nlohmann::json& entry, const std::string& place);
  void AddObject(const nlohmann::json& entry, const std::string& place);
  MethodElement MethodFrom(const nlohmann::json& item, const std::string& place,
                           ImplementationID provider) const;
  ScriptID ParentClass(const nlohmann::json& parent, const std::string& place) const;
  ValueType TypeField(const nlohmann::json& entry, const char* key, const std::string& place) const;

  std::map<std::uint32_t, ObjectElement> objects_;
  std::map<std::uint32_t, Enumeration> enumerations_;
  std::map<std::uint32_t, ScriptID> parents_;  // class -> the class it counts as
};

// The host's own properties of page items and spreads, as a table.
const char* HostScriptElementsJSON();

// "AmDn" or "duration": a four-character ID, or none when the text is a name.
std::optional<ScriptID> ParseFourCC(std::string_view text);
std::string FourCCText(ScriptID id);
std::optional<ValueType> ParseValueType(std::string_view text, const ScriptElements& elements);

}  // namespace host
