#pragma once
// Class definitions: every class gets a class initializer, a constructor that calls its base's, and a
// script that creates the class with its chain of base classes on the scope stack and stores it on the
// global object.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "abc_code_writer.h"
#include "abc_file.h"

namespace lumapage {

// The classes of the prebuilt runtime that generated classes derive from, all in the runtime package
// (the main class and the class of the description are named in lumapage/runtime_names.h).
inline constexpr std::string_view kFrameBaseClass = "TsMovieClipFrame";
inline constexpr std::string_view kMultiStateClass = "MSO";
inline constexpr std::string_view kHyperlinkButtonClass = "HyperlinkButton";
inline constexpr std::string_view kInvertHyperlinkButtonClass = "InvertHyperlinkButton";
inline constexpr std::string_view kInsetHyperlinkButtonClass = "InsetHyperlinkButton";

// The namespace "" of public names and top-level classes.
ABCNamespace PublicNamespace();
// A package of the player's classes: the player package, a point and the sub-package.
ABCNamespace PlayerNamespace(std::string_view sub_package);
inline ABCMultiname PublicName(std::string_view name) { return QName(PublicNamespace(), name); }
inline ABCMultiname PackageClass(std::string_view package, std::string_view name) {
  return QName(PackageNamespace(package), name);
}

// The player's base chains, from Object down to the named class.
std::vector<ABCMultiname> MovieClipBases();
std::vector<ABCMultiname> SimpleButtonBases();
std::vector<ABCMultiname> ByteArrayBases();

// Where a script initializer finds the object that receives its class.
enum class GlobalAccess { kScopeObject, kFindPropStrict };

struct Constructor {
  // Writes what the constructor does after calling its base's; none for a class that adds nothing.
  std::function<void(ABCCodeWriter&)> body;
  std::uint32_t max_stack = 1;  // the body's, from an empty stack
  std::uint32_t local_count = 1;
};

struct ClassDefinition {
  std::string_view package;
  std::string_view name;
  std::vector<ABCMultiname> bases;  // from Object down to the direct base
  bool sealed = true;
  GlobalAccess global_access = GlobalAccess::kScopeObject;
  std::uint32_t slot_id = 0;
  Constructor constructor;
};

// Answers the new class's index. Its methods follow the file's methods in the order class initializer,
// constructor, script initializer.
std::uint32_t DefineClass(ruvo::ABCFile& file, const ClassDefinition& definition);

// The classes that an export generates; each adds nothing to its base.
void AddFrameClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name, bool dynamic,
                   std::uint32_t slot_id);
void AddMSOClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name, bool dynamic,
                 std::uint32_t slot_id);
void AddButtonClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name,
                    std::string_view base_name);
void AddByteArrayClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name);

}  // namespace lumapage
