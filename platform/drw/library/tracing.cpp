// The tracing port: a custom port that writes every call as a line of text into a stream, then
// hands it on.

#include <cstdio>
#include <string>
#include <type_traits>

#include "drw/drw_interfaces.h"
#include "modules.h"
#include "port.h"

namespace drwlib {
namespace {

// What one traced port remembers. InstallDRWTracingPort makes it, the port's tracing layer holds
// it, and the layer's deleter frees it. The reference keeps the stream alive for as long as the
// trace can write to it.
struct Trace {
  Ref<Stream> stream;
  DRWTracingPortSettings settings{};
  // Owns the characters that the name in the settings points to.
  std::string name;
  int indent = 0;
  void Line(const std::string& text) {
    // The line is put together first and goes out in one write. Each level of indent is two
    // spaces, so level 2 gives four.
    std::string line(std::size_t(indent) * 2, ' ');
    line += text;
    line += '\n';
    stream->Write(line.data(), line.size());
  }
};

Trace* TraceOf(ZOVObject port) {
  Port* held = As<Port>(port);
  // Null when the object is not a port or has no tracing layer; the procedures below then write
  // nothing.
  return held ? static_cast<Trace*>(LayerRecord(*held, kDRWTracingInterface)) : nullptr;
}

// Gives a short tag for an object by trying one type after another, with a size where there is
// one: a path shows its number of points, an image its width and height. A type not listed here is
// just an object.
std::string Describe(ZOVObject object) {
  if (!object) return "null";
  if (const char* text = AtomText(object)) return std::string("/") + text;
  if (auto* path = As<Path>(object)) return "path(" + std::to_string(path->data.points.size()) + ")";
  if (auto* paint = As<Paint>(object)) return "paint(" + std::to_string(paint->Type()) + ")";
  if (auto* image = As<Image>(object))
    return "image(" + std::to_string(image->Width()) + "x" + std::to_string(image->Height()) + ")";
  if (As<TextList>(object)) return "texts(" + std::to_string(As<TextList>(object)->texts.size()) + ")";
  if (As<Text>(object)) return "text";
  if (As<Dictionary>(object)) return "dict";
  if (As<ColorSpace>(object)) return "colorspace";
  if (As<ErrorObject>(object)) return "error(" + As<ErrorObject>(object)->message + ")";
  return "object";
}
std::string Describe(float value) {
  char text[32];
  // Six significant digits keep the noise of widening a float out of the trace: 0.1 prints as 0.1,
  // and 1234567 as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}
std::string Describe(bool value) { return value ? "true" : "false"; }
std::string Describe(std::uint32_t value) { return std::to_string(value); }
std::string Describe(const DRWMatrix* m) {
  if (!m) return "null";
  char text[128];
  std::snprintf(text, sizeof text, "[%g %g %g %g %g %g]", double(m->a), double(m->b), double(m->c),
                double(m->d), double(m->tx), double(m->ty));
  return text;
}
std::string Describe(const DRWRect* r) {
  if (!r) return "null";
  char text[96];
  std::snprintf(text, sizeof text, "[%g %g %g %g]", double(r->x0), double(r->y0), double(r->x1),
                double(r->y1));
  return text;
}
template <class T>
std::string Describe(const T*) {
  // The overloads for known types are preferred over this template and the next. An address is not
  // printed, so the same calls give the same text in every run.
  return "ptr";
}
template <class T>
std::string Describe(T*) {
  return "ptr";
}

// Serves calls that have no arguments to log; the template below handles one or more.
std::string Arguments() { return ""; }
template <class First, class... Rest>
std::string Arguments(First first, Rest... rest) {
  // Each value brings its own leading space, so 1 and 0.5 give " 1 0.5", ready to follow a name.
  std::string text = " " + Describe(first);
  if constexpr (sizeof...(rest) > 0) text += Arguments(rest...);
  return text;
}

// What an image argument holds, for traces that dump images.
std::string ImageDetails() { return ""; }
template <class First, class... Rest>
std::string ImageDetails(First first, Rest... rest) {
  std::string text;
  // The test is made at compile time, so matrices, numbers and other arguments are never passed to
  // As. Objects that are not images add nothing, and an empty result means that no line is
  // written.
  if constexpr (std::is_same_v<First, ZOVObject>)
    if (auto* image = As<Image>(first))
      text = "  image " + std::to_string(image->Width()) + "x" + std::to_string(image->Height()) + ", " +
             std::to_string(image->bitsPerPixel) + " bits a pixel" + (image->HasAlpha() ? ", alpha" : "");
  if constexpr (sizeof...(rest) > 0) text += ImageDetails(rest...);
  return text;
}

// One procedure per row: log, then the port below.
#define DRWLIB_TRACE_(name, type, ret, params, args)                                                        \
  ret Trace##name DRW_PORT_PARAMS(params) {                                                                 \
    Port* held = As<Port>(port);                                                                            \
    if (!held) return NotAPort<ret>();                                                                      \
    if (Trace* trace = TraceOf(port)) {                                                                     \
      trace->Line(std::string(#name) + Arguments args);                                                     \
      if (trace->settings.dumpPaths && std::string_view(#name).find("Fill") != std::string_view::npos)      \
        trace->Line("  path " + std::to_string(held->state.path.points.size()) + " points");                \
      if (trace->settings.dumpImages)                                                                       \
        if (const std::string images = ImageDetails args; !images.empty()) trace->Line(images);             \
    }                                                                                                       \
    using Proc = ret(*) DRW_PORT_PARAMS(params);                                                            \
    auto parent =                                                                                           \
        reinterpret_cast<Proc>(ParentOf(*held, kDRWTracingInterface, std::size_t(drw::PortProc::k##name))); \
    return parent DRW_PORT_ARGS(args);                                                                      \
  }
// Each generated procedure logs before it calls the parent, so the point count shown for a
// procedure with Fill in its name is that of the path about to be filled. A port without a trace
// skips the logging, but the call still goes on to the parent.
DRW_PORT_PROCS(DRWLIB_TRACE_)
#undef DRWLIB_TRACE_

namespace own {
void TracingPort_Write(ZOVObject port, const char* text) {
  if (Trace* trace = TraceOf(port); trace && text) trace->Line(text);
}
void TracingPort_Indent(ZOVObject port) {
  if (Trace* trace = TraceOf(port)) ++trace->indent;
}
void TracingPort_Outdent(ZOVObject port) {
  // The indent must not go below zero: Line converts it to an unsigned size, and -1 would ask for
  // an enormous string.
  if (Trace* trace = TraceOf(port); trace && trace->indent > 0) --trace->indent;
}
void TracingPort_DumpPaint(ZOVObject port, ZOVObject paint) {
  Trace* trace = TraceOf(port);
  if (!trace) return;
  std::string line = "%% paint " + Describe(paint);
  // Only a constant paint has one colour to show; other paints are logged by type alone.
  if (auto* constant = As<ConstantPaint>(paint)) {
    Color c = constant->ToColor();
    line += " rgba" + Arguments(c.r, c.g, c.b, c.a);
  }
  trace->Line(line);
}
void TracingPort_DumpPath(ZOVObject port, ZOVObject path) {
  Trace* trace = TraceOf(port);
  Path* held = As<Path>(path);
  if (!trace || !held) return;
  static const char* const kKinds[] = {"moveto", "lineto", "curveto", "closepath"};
  trace->Line(std::string("%% path ") + (held->data.rule == kDRWEvenOdd ? "evenodd" : "nonzero"));
  // Points and kinds run in parallel, one kind to a point. The mask keeps the index within the
  // four names, and a line point at (10, 20) is written as lineto 10 20 after the prefix.
  for (std::size_t i = 0; i < held->data.points.size(); ++i)
    trace->Line(std::string("%%   ") + kKinds[held->data.kinds[i] & 3] +
                Arguments(held->data.points[i].x, held->data.points[i].y));
}
void TracingPort_DumpColorSpace(ZOVObject port, ZOVObject cs) {
  Trace* trace = TraceOf(port);
  auto* space = As<ColorSpace>(cs);
  if (!trace) return;
  // An object that is not a colour space is reported as null too.
  trace->Line(space ? "%% colorspace family " + std::to_string(space->family) + (space->alpha ? " alpha" : "")
                    : "%% colorspace null");
}
void TracingPort_DumpImage(ZOVObject port, ZOVObject image) {
  // Unlike the other dumps, this one writes only when the settings ask for images.
  if (Trace* trace = TraceOf(port); trace && trace->settings.dumpImages) trace->Line("%% " + Describe(image));
}
}  // namespace own

namespace tracing {
ZOVError InstallDRWTracingPort(ZOVObject port, const DRWTracingPortSettings* settings, ZOVObject stream) {
  Port* held = As<Port>(port);
  Stream* target = As<Stream>(stream);
  if (!held) return WrongObject("port");
  if (!target) return WrongObject("stream");
  // A port carries at most one trace. Installing again succeeds without effect, and the first
  // stream and settings stay in force.
  if (LayerRecord(*held, kDRWTracingInterface)) return nullptr;
  auto* trace = new Trace{Ref<Stream>::Share(target), settings ? *settings : DRWTracingPortSettings{}, "", 0};
  if (trace->settings.name) {
    // The settings were copied, but their name still points to the caller's memory. The trace
    // keeps its own copy and points the settings at it, so the caller may free the original.
    trace->name = trace->settings.name;
    trace->settings.name = trace->name.c_str();
    trace->Line("%% trace " + trace->name);
  }
  ZOVError error = InstallLayer(*held, kDRWTracingInterface, trace,
                                [](void* record) { delete static_cast<Trace*>(record); });
  // The layer owns the record only once it is installed; after an error it still belongs to this
  // function.
  if (error) delete trace;
  return error;
}
}  // namespace tracing

}  // namespace

void RegisterTracingProcs() {
#define DRWLIB_TRACE_REGISTER_(name, type, ret, params, args) \
  RegisterCustomProcedure(kDRWTracingInterface, #name, type, reinterpret_cast<ZOVProcAddress>(&Trace##name));
  // Each wrapper is registered under the plain name of the port procedure that it stands in for.
  // The trace's own procedures go to the same interface, and the installer is registered last
  // through the ordinary list.
  DRW_PORT_PROCS(DRWLIB_TRACE_REGISTER_)
#undef DRWLIB_TRACE_REGISTER_
#define DRWLIB_TRACE_OWN_(name, type, ret, params) \
  RegisterCustomProcedure(kDRWTracingInterface, #name, type, reinterpret_cast<ZOVProcAddress>(&own::name));
  DRW_TRACE_OWN_PROCS(DRWLIB_TRACE_OWN_)
#undef DRWLIB_TRACE_OWN_
#define DRWLIB_NS tracing
  DRWLIB_REGISTER_LIST(DRW_TRACING_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
