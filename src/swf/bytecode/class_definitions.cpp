#include "class_definitions.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "lumapage/build_settings.h"

namespace lumapage {

namespace {

struct PlayerClass {
  std::string_view sub_package;  // empty for a top-level class
  std::string_view name;
};

constexpr PlayerClass kObject{"", "Object"};
constexpr PlayerClass kEventDispatcher{"events", "EventDispatcher"};
constexpr PlayerClass kDisplayObject{"display", "DisplayObject"};
constexpr PlayerClass kInteractiveObject{"display", "InteractiveObject"};

constexpr std::array kMovieClipChain{kObject,
                                     kEventDispatcher,
                                     kDisplayObject,
                                     kInteractiveObject,
                                     PlayerClass{"display", "DisplayObjectContainer"},
                                     PlayerClass{"display", "Sprite"},
                                     PlayerClass{"display", "MovieClip"}};
constexpr std::array kSimpleButtonChain{kObject, kEventDispatcher, kDisplayObject, kInteractiveObject,
                                        PlayerClass{"display", "SimpleButton"}};
constexpr std::array kByteArrayChain{kObject, PlayerClass{"utils", "ByteArray"}};

std::vector<ABCMultiname> Chain(std::span<const PlayerClass> chain) {
  std::vector<ABCMultiname> bases;
  for (const PlayerClass& base : chain) {
    bases.push_back(
        QName(base.sub_package.empty() ? PublicNamespace() : PlayerNamespace(base.sub_package), base.name));
  }
  return bases;
}

std::vector<ABCMultiname> Extend(std::vector<ABCMultiname> bases, std::string_view package,
                                 std::initializer_list<std::string_view> runtime_bases) {
  for (std::string_view base : runtime_bases) bases.push_back(PackageClass(package, base));
  return bases;
}

template <typename Write>
std::vector<std::uint8_t> Code(ruvo::ABCFile& file, Write write) {
  std::vector<std::uint8_t> code;
  ruvo::BufferStream out(code);
  ABCCodeWriter writer(out, file);
  write(writer);
  return code;
}

std::uint32_t AddMethod(ruvo::ABCFile& file, std::span<const std::uint8_t> code, const MethodLimits& limits) {
  std::uint32_t method = file.NewMethod();
  file.SetMethodCode(method, code);
  file.SetMethodLimits(method, limits);
  return method;
}

void WriteScriptInitializer(ABCCodeWriter& code, const ClassDefinition& definition,
                            std::uint32_t class_index) {
  code.EmitGetLocal0();
  code.EmitPushScope();
  if (definition.global_access == GlobalAccess::kScopeObject) {
    code.EmitGetScopeObject(0);
  } else {
    code.EmitFindPropStrict(Multiname(definition.name, {PackageNamespace(definition.package)}));
  }
  for (const ABCMultiname& base : definition.bases) {
    code.EmitGetLex(base);
    code.EmitPushScope();
  }
  code.EmitGetLex(definition.bases.back());
  code.EmitNewClass(class_index);
  for (std::size_t i = 0; i < definition.bases.size(); ++i) code.EmitPopScope();
  code.EmitInitProperty(PackageClass(definition.package, definition.name));
  code.EmitReturnVoid();
}

void AddMovieClipClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name,
                       std::string_view runtime_base, bool dynamic, std::uint32_t slot_id) {
  DefineClass(file, {.package = package,
                     .name = class_name,
                     .bases = Extend(MovieClipBases(), package, {runtime_base}),
                     .sealed = !dynamic,
                     .global_access = GlobalAccess::kScopeObject,
                     .slot_id = slot_id});
}

}  // namespace

ABCNamespace PublicNamespace() { return PackageNamespace(""); }

ABCNamespace PlayerNamespace(std::string_view sub_package) {
  return PackageNamespace(std::string(kPlayerPackage) + "." + std::string(sub_package));
}

std::vector<ABCMultiname> MovieClipBases() { return Chain(kMovieClipChain); }
std::vector<ABCMultiname> SimpleButtonBases() { return Chain(kSimpleButtonChain); }
std::vector<ABCMultiname> ByteArrayBases() { return Chain(kByteArrayChain); }

std::uint32_t DefineClass(ruvo::ABCFile& file, const ClassDefinition& definition) {
  if (definition.bases.empty()) throw std::invalid_argument("a class needs a base");
  ABCInstance& instance =
      file.AddInstance(PackageClass(definition.package, definition.name), definition.bases.back());
  std::string protected_name = std::string(definition.package) + ":" + std::string(definition.name);
  instance.protected_namespace = file.AddNamespace({NamespaceKind::kProtected, protected_name});
  instance.flags = kClassProtectedNamespace | (definition.sealed ? kClassSealed : 0);
  auto class_index = static_cast<std::uint32_t>(file.Instances().size() - 1);

  auto class_initializer = Code(file, [](ABCCodeWriter& code) {
    code.EmitGetLocal0();
    code.EmitPushScope();
    code.EmitReturnVoid();
  });
  const Constructor& constructor = definition.constructor;
  auto instance_initializer = Code(file, [&](ABCCodeWriter& code) {
    code.EmitGetLocal0();
    code.EmitPushScope();
    code.EmitGetLocal0();
    code.EmitConstructSuper(0);
    if (constructor.body) constructor.body(code);
    code.EmitReturnVoid();
  });
  auto script_initializer =
      Code(file, [&](ABCCodeWriter& code) { WriteScriptInitializer(code, definition, class_index); });

  // The script runs at scope depth 1 and pushes the global object and the k bases; the class
  // initializer runs inside that scope and the constructor inside the class's.
  auto k = static_cast<std::uint32_t>(definition.bases.size());
  instance.class_initializer = AddMethod(file, class_initializer, {1, 1, k + 2, k + 3});
  instance.instance_initializer =
      AddMethod(file, instance_initializer,
                {std::max(1u, constructor.max_stack), std::max(1u, constructor.local_count), k + 3, k + 4});
  ABCScript& script = file.NewScript();
  script.initializer = AddMethod(file, script_initializer, {2, 1, 1, k + 2});
  file.AddClassTrait(script, instance.name, class_index, definition.slot_id);
  return class_index;
}

void AddFrameClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name, bool dynamic,
                   std::uint32_t slot_id) {
  AddMovieClipClass(file, package, class_name, kFrameBaseClass, dynamic, slot_id);
}

void AddMSOClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name, bool dynamic,
                 std::uint32_t slot_id) {
  AddMovieClipClass(file, package, class_name, kMultiStateClass, dynamic, slot_id);
}

void AddButtonClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name,
                    std::string_view base_name) {
  DefineClass(file, {.package = package,
                     .name = class_name,
                     .bases = Extend(SimpleButtonBases(), package, {kHyperlinkButtonClass, base_name}),
                     .sealed = true,
                     .global_access = GlobalAccess::kFindPropStrict});
}

void AddByteArrayClass(ruvo::ABCFile& file, std::string_view package, std::string_view class_name) {
  DefineClass(file, {.package = package,
                     .name = class_name,
                     .bases = ByteArrayBases(),
                     .sealed = true,
                     .global_access = GlobalAccess::kFindPropStrict});
}

}  // namespace lumapage
