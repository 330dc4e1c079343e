#pragma once
// Inside the host only: the script classes of the host's own objects, each with the class it
// counts as too (a button is a page item), and their names in script elements.

#include <optional>
#include <string_view>

#include "tessaryn/database.h"

namespace host {

struct HostScriptClass {
  std::string_view name;
  ScriptID id;
  ScriptID parent;  // the class it counts as too, or none
};

inline constexpr HostScriptClass kHostScriptClasses[] = {
    {"application", MakeFourCC("capp"), {}},
    {"document", MakeFourCC("docu"), {}},
    {"spread", MakeFourCC("sprd"), {}},
    {"master-spread", MakeFourCC("mspr"), MakeFourCC("sprd")},
    {"page-item", MakeFourCC("pitm"), {}},
    {"group", MakeFourCC("grup"), MakeFourCC("pitm")},
    {"state", MakeFourCC("msst"), MakeFourCC("grup")},
    {"multi-state-object", MakeFourCC("mso "), MakeFourCC("pitm")},
    {"button", MakeFourCC("butn"), MakeFourCC("pitm")},
    {"text-frame", MakeFourCC("txtf"), MakeFourCC("pitm")},
    {"graphic-frame", MakeFourCC("gfrm"), MakeFourCC("pitm")},
    {"media", MakeFourCC("medi"), MakeFourCC("pitm")},
    {"image", MakeFourCC("imag"), MakeFourCC("pitm")},
};

// The script class of a host object.
ScriptID ScriptClassOf(const UIDRef& object, ClassID cls);
const HostScriptClass* FindHostScriptClass(std::string_view nameOrID);
// True when `cls` is `ancestor` or counts as it.
bool ScriptClassIsA(ScriptID cls, ScriptID ancestor);

}  // namespace host
