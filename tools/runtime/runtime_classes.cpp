/*
 * Assembles the ActionScript bytecode that a movie's player runs. Each class is described as a
 * ClassDefinition with its name, its chain of bases and, where it needs one, a constructor given
 * as a function that emits instructions. BuildRuntime lists the definitions, defines them in that
 * order in one ABC file and returns its bytes. The two kinds of runtime hold the same classes and
 * differ only in the main class's constructor.
 */
#include "runtime_classes.h"

#include "lumapage/build_settings.h"
#include "lumapage/runtime_names.h"
#include "swf/bytecode/abc_file.h"
#include "swf/bytecode/class_definitions.h"

namespace lumapage {

namespace {

Constructor StopOnFirstFrame() {
  return {.body =
              [](ABCCodeWriter& code) {
                code.EmitGetLocal0();
                code.EmitCallPropVoid(PublicName("stop"), 0);
              },
          .max_stack = 1};
}

// this.gotoAndStop(1 + new XML(description).Preloader.length()): the description names at most one
// preloader, whose frame comes before the pages.
Constructor StopOnFirstPage() {
  // The stack is deepest, at five values, after the dup: `this`, the 1, the object found for XML
  // and the description twice. A change to the sequence must keep max_stack in step.
  return {.body =
              [](ABCCodeWriter& code) {
                ABCMultiname xml = PublicName("XML");
                ABCMultiname description = PackageClass(kRuntimePackage, kRuntimeEmbeddedDataClass);
                code.EmitGetLocal0();
                code.EmitPushByte(1);
                code.EmitFindPropStrict(xml);
                code.EmitFindPropStrict(description);
                code.EmitConstructProp(description, 0);
                // One copy is used up to read the length, and the other receives readUTFBytes, so
                // the whole description is read as text.
                code.EmitDup();
                code.EmitGetProperty(PublicName("length"));
                code.EmitCallProperty(PublicName("readUTFBytes"), 1);
                code.EmitConstructProp(xml, 1);
                code.EmitGetProperty(PublicName("Preloader"));
                code.EmitCallProperty(PublicName("length"), 0);
                code.EmitAdd();
                code.EmitCallPropVoid(PublicName("gotoAndStop"), 1);
              },
          .max_stack = 5};
}

// The list runs from the furthest base to the nearest, so the direct base is added last.
std::vector<ABCMultiname> HyperlinkButtonBases() {
  std::vector<ABCMultiname> bases = SimpleButtonBases();
  bases.push_back(PackageClass(kRuntimePackage, kHyperlinkButtonClass));
  return bases;
}

// Without a constructor argument the class gets an empty one, with no code of its own.
ClassDefinition RuntimeClass(std::string_view name, std::vector<ABCMultiname> bases, bool sealed,
                             Constructor constructor = {}) {
  return {.package = kRuntimePackage,
          .name = name,
          .bases = std::move(bases),
          .sealed = sealed,
          .global_access = GlobalAccess::kScopeObject,
          .constructor = std::move(constructor)};
}

}  // namespace

std::vector<std::uint8_t> BuildRuntime(RuntimeKind kind) {
  // Bases come before the classes that derive from them; the main class is defined by the last script,
  // the one that the player runs when it loads the file.
  const ClassDefinition classes[] = {
      RuntimeClass(kRuntimeEmbeddedDataClass, ByteArrayBases(), true),
      RuntimeClass(kFrameBaseClass, MovieClipBases(), false),
      RuntimeClass(kMultiStateClass, MovieClipBases(), false, StopOnFirstFrame()),
      RuntimeClass(kHyperlinkButtonClass, SimpleButtonBases(), true),
      RuntimeClass(kInvertHyperlinkButtonClass, HyperlinkButtonBases(), true),
      RuntimeClass(kInsetHyperlinkButtonClass, HyperlinkButtonBases(), true),
      RuntimeClass(kRuntimeMainClass, MovieClipBases(), false,
                   kind == RuntimeKind::kInteractive ? StopOnFirstPage() : StopOnFirstFrame()),
  };
  ruvo::ABCFile file;
  // The array's order becomes the order of definition in the file, so a new class belongs after
  // its bases and before the main class.
  for (const ClassDefinition& definition : classes) DefineClass(file, definition);
  ByteCodeStream out;
  WriteABCFile(file, out);
  return out.TakeBytes();
}

}  // namespace lumapage
