/*
 * Implements the paints a drawing can use (constant colour, image, shading and client-drawn EPS),
 * together with colour spaces, profiles and keyed dictionaries. The creating procedures check
 * their arguments, build a counted object that copies or shares what it was given, and hand over
 * one reference through the last argument. The getters test the object's kind and return either a
 * neutral value or an error when it does not fit. Client callbacks kept in EPS paints and
 * dictionary values are balanced by release calls when their holder lets go.
 */
#include <algorithm>
#include <cstring>

#include "drw/drw_interfaces.h"
#include "graphics.h"
#include "modules.h"

namespace drwlib {

// Makes a new object on each call, so two device spaces have different addresses; ColorSpaceEqual
// compares their contents instead.
Ref<ColorSpace> DeviceRGB(bool alpha) {
  auto space = Make<ColorSpace>();
  space->family = kDRWRGB;
  space->alpha = alpha;
  return space;
}

// Reads the components in order: alpha first if the space has it, then one gray value or three
// colours. With a gray space that has alpha, {0.5, 0.2} gives a = 0.5 and r = g = b = 0.2. Missing
// colour components read as 0, and values outside 0 to 1 are clamped.
Color ConstantPaint::ToColor() const {
  Color color;
  const auto& v = components;
  std::size_t i = 0;
  if (space && space->alpha && !v.empty()) color.a = v[i++];
  auto next = [&] { return i < v.size() ? std::clamp(v[i++], 0.0f, 1.0f) : 0.0f; };
  if (space && space->family == kDRWGray) {
    color.r = color.g = color.b = next();
  } else {
    color.r = next();
    color.g = next();
    color.b = next();
  }
  color.a = std::clamp(color.a, 0.0f, 1.0f);
  return color;
}

Ref<ConstantPaint> NewConstant(const Color& color) {
  auto paint = Make<ConstantPaint>();
  paint->space = DeviceRGB(true);
  // Alpha comes first to match the alpha space set above and the order in which ToColor reads it
  // back.
  paint->components = {color.a, color.r, color.g, color.b};
  return paint;
}

EPSPaint::~EPSPaint() {
  if (callbacks.release) callbacks.release(callbacks.client);
}

// Only object values carry a client reference to give back; the key atoms are released by their
// own Ref.
Dictionary::~Dictionary() {
  for (auto& [name, entry] : entries)
    if (entry.value.kind == kDRWObject && entry.value.release) entry.value.release(entry.value.pointer);
}

ZOVError Dictionary::Set(ZOVObject key, const DRWDictionaryValue* value) {
  const char* name = AtomText(key);
  if (!name) return WrongObject("string atom");
  if (!value || value->kind > kDRWObject) return BadArgument("no dictionary value");
  // Retains the new value before the old one is released: if both are the same object, releasing
  // first could destroy it.
  if (value->kind == kDRWObject && value->retain) value->retain(value->pointer);
  auto found = entries.find(name);
  if (found != entries.end()) {
    DRWDictionaryValue old = found->second.value;
    found->second.value = *value;
    // Runs last, when the entry already holds the new value, so a callback that looks into the
    // dictionary does not find the released pointer.
    if (old.kind == kDRWObject && old.release) old.release(old.pointer);
  } else {
    // The entry shares the key atom, which CopyFrom later hands back to Set.
    entries.emplace(name, Entry{Ref<Atom>::Share(As<Atom>(key)), *value});
  }
  return nullptr;
}

// A key that is not present is no error: the caller gets a zeroed value. A found object value is
// copied without a retain, so its pointer is borrowed and a later Set or Remove of that key may
// release it.
ZOVError Dictionary::Get(ZOVObject key, DRWDictionaryValue* value) const {
  const char* name = AtomText(key);
  if (!name) return WrongObject("string atom");
  if (!value) return BadArgument("no value to fill");
  auto found = entries.find(name);
  *value = found == entries.end() ? DRWDictionaryValue{} : found->second.value;
  return nullptr;
}

// Going through Set retains each object value for this dictionary too. Equal keys are overwritten,
// and entries that only this dictionary has stay.
void Dictionary::CopyFrom(const Dictionary& other) {
  for (const auto& [name, entry] : other.entries) Set(entry.key.get(), &entry.value);
}

namespace {

namespace paint {

ZOVError NewConstantServer(ZOVObject colorSpace, const float* components, std::uint32_t count,
                           ZOVObject* out) {
  ColorSpace* space = As<ColorSpace>(colorSpace);
  if (!space) return WrongObject("colour space");
  if (!out || (count && !components)) return BadArgument("NewConstantServer needs components");
  // ToColor and GetConstantColorValues rely on the component list fitting its space. The values
  // themselves are stored as given; only ToColor clamps them.
  if (count != space->Components()) return BadArgument("component count does not match the colour space");
  auto held = Make<ConstantPaint>();
  held->space = Ref<ColorSpace>::Share(space);
  held->components.assign(components, components + count);
  return Out(held, out);
}

ZOVError NewImageServer(ZOVObject image, const DRWMatrix* matrix, std::uint32_t flags, ZOVObject* out) {
  Image* held = As<Image>(image);
  if (!held) return WrongObject("image");
  if (!out) return BadArgument("no result");
  auto paint = Make<ImagePaint>();
  paint->image = Ref<Image>::Share(held);
  // Without a matrix the paint keeps the one it was constructed with.
  if (matrix) paint->matrix = *matrix;
  paint->flags = flags;
  return Out(paint, out);
}

ZOVError NewShadingServer(const DRWShadingRecord* shading, ZOVObject* out) {
  if (!shading || !out) return BadArgument("NewShadingServer needs a shading");
  if (shading->kind != kDRWAxialShading && shading->kind != kDRWRadialShading)
    return BadArgument("unknown shading");
  // The record is copied whole, with its stop count, so the count must be checked here before
  // later readers use it.
  if (shading->stopCount < 1 || shading->stopCount > kDRWMaxShadingStops) return BadArgument("1 to 16 stops");
  auto paint = Make<ShadingPaint>();
  paint->shading = *shading;
  return Out(paint, out);
}

// The paint takes over the client only on success; after a refused call release is not invoked and
// the caller still has to clean up. The draw callback is required, release is optional.
ZOVError NewEPSServer(const DRWEPSCallbacks* callbacks, const DRWRect* bounds, ZOVObject* out) {
  if (!callbacks || !callbacks->draw || !bounds || !out) return BadArgument("NewEPSServer needs a client");
  auto paint = Make<EPSPaint>();
  paint->callbacks = *callbacks;
  paint->bounds = *bounds;
  return Out(paint, out);
}

std::uint32_t GetType(ZOVObject object) {
  Paint* held = As<Paint>(object);
  return held ? held->Type() : ~0u;
}

// Returns the full count even if fewer values fit, so a caller can pass null to learn the size
// first. With four components and a capacity of 3, three are copied and 4 is returned.
std::uint32_t GetConstantColorValues(ZOVObject object, float* components, std::uint32_t capacity) {
  auto* held = As<ConstantPaint>(object);
  if (!held) return 0;
  std::uint32_t count = std::uint32_t(held->components.size());
  if (components) std::copy_n(held->components.begin(), std::min(count, capacity), components);
  return count;
}

// Anything but a constant paint reports 1, fully opaque.
float GetConstantAlpha(ZOVObject object) {
  auto* held = As<ConstantPaint>(object);
  return held ? held->ToColor().a : 1.0f;
}

ZOVError GetImageParameters(ZOVObject object, ZOVObject* image, DRWMatrix* matrix, std::uint32_t* flags) {
  auto* held = As<ImagePaint>(object);
  if (!held) return WrongObject("image paint");
  // Copying the Ref adds a reference and Detach gives that one to the caller, so the paint keeps
  // its own.
  if (image) *image = Ref<Image>(held->image).Detach();
  if (matrix) *matrix = held->matrix;
  if (flags) *flags = held->flags;
  return nullptr;
}

ZOVError GetShadingParameters(ZOVObject object, DRWShadingRecord* shading) {
  auto* held = As<ShadingPaint>(object);
  if (!held) return WrongObject("shading paint");
  if (shading) *shading = held->shading;
  return nullptr;
}

ZOVError GetColorSpace(ZOVObject object, ZOVObject* colorSpace) {
  if (!colorSpace) return BadArgument("no result");
  *colorSpace = nullptr;
  // Out takes its Ref by value, so the paint's space is shared rather than moved out. Shading and
  // EPS paints have no space of their own and fall through to a new device RGB.
  if (auto* constant = As<ConstantPaint>(object)) return Out(constant->space, colorSpace);
  if (auto* image = As<ImagePaint>(object)) return Out(image->image->space, colorSpace);
  if (As<Paint>(object)) return Out(DeviceRGB(), colorSpace);
  return WrongObject("paint");
}

// False means that no bounds are known, as for constant and image paints, for a shading without
// bounds, or for an object that is no paint.
bool GetBoundingBox(ZOVObject object, DRWRect* bounds) {
  if (auto* shading = As<ShadingPaint>(object); shading && shading->shading.hasBounds) {
    if (bounds) *bounds = shading->shading.bounds;
    return true;
  }
  if (auto* eps = As<EPSPaint>(object)) {
    if (bounds) *bounds = eps->bounds;
    return true;
  }
  return false;
}

ZOVError DrawEPS(ZOVObject object, ZOVObject port) {
  auto* eps = As<EPSPaint>(object);
  if (!eps) return WrongObject("EPS paint");
  // The client's error, or null, goes back to the caller unchanged.
  return eps->callbacks.draw(eps->callbacks.client, port);
}

}  // namespace paint

namespace color {

ZOVError NewBaseColorSpace(std::uint32_t family, std::uint32_t flags, ZOVObject* out) {
  if (!out) return BadArgument("no result");
  if (family != kDRWGray && family != kDRWRGB) return BadArgument("unknown colour family");
  auto space = Make<ColorSpace>();
  space->family = family;
  space->alpha = flags & kDRWColorSpaceAlpha;
  return Out(space, out);
}

ZOVError GetStandardProfile(std::uint32_t tag, ZOVObject* out) {
  if (!out) return BadArgument("no result");
  if (tag != 0x73524742) return BadArgument("only the 'sRGB' profile is standard");
  // The standard profile is identified by its tag alone and is given no bytes.
  auto profile = Make<Profile>();
  profile->tag = tag;
  return Out(profile, out);
}

ZOVError NewICCProfileV2(const void* data, std::size_t size, ZOVObject* out) {
  // An ICC profile starts with a 128-byte header whose first word is the profile's size.
  if (!data || size < 128 || !out) return BadArgument("not an ICC profile");
  auto profile = Make<Profile>();
  auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copies the data, so the caller may free it afterwards. The contents are not parsed: 127 bytes
  // are refused and 128 accepted.
  profile->bytes.assign(bytes, bytes + size);
  return Out(profile, out);
}

ZOVError NewCalColorSpace(ZOVObject profile, std::uint32_t flags, ZOVObject* out) {
  Profile* held = As<Profile>(profile);
  if (!held) return WrongObject("colour profile");
  if (!out) return BadArgument("no result");
  auto space = Make<ColorSpace>();
  space->alpha = flags & kDRWColorSpaceAlpha;
  space->profile = Ref<Profile>::Share(held);
  return Out(space, out);
}

ZOVError GetProfile(ZOVObject colorSpace, ZOVObject* out) {
  ColorSpace* space = As<ColorSpace>(colorSpace);
  if (!space) return WrongObject("colour space");
  if (!out) return BadArgument("no result");
  // A space without a profile yields a null result and no error.
  return Out(space->profile, out);
}

std::uint32_t GetFamily(ZOVObject colorSpace) {
  ColorSpace* space = As<ColorSpace>(colorSpace);
  return space ? space->family : ~0u;
}
bool HasAlpha(ZOVObject colorSpace) {
  ColorSpace* space = As<ColorSpace>(colorSpace);
  return space && space->alpha;
}
std::uint32_t NumComponents(ZOVObject colorSpace) {
  ColorSpace* space = As<ColorSpace>(colorSpace);
  return space ? space->Components() : 0;
}
std::uint32_t NumSpotComponents(ZOVObject) { return 0; }
bool ColorSpaceEqual(ZOVObject first, ZOVObject second) {
  ColorSpace *a = As<ColorSpace>(first), *b = As<ColorSpace>(second);
  if (!a || !b) return false;
  // Profiles are compared by identity, so spaces built on two profiles loaded from the same bytes
  // are not equal.
  return a->family == b->family && a->alpha == b->alpha && a->profile.get() == b->profile.get();
}

// The pipeline segments carry nothing: colour is never converted.
struct Segment : ZOVObjectRec {};
ZOVError CreatePatternDecoderSegment(ZOVObject* out) {
  if (!out) return BadArgument("no result");
  return Out(Make<Segment>(), out);
}
ZOVError CreateColorConvCacheMUXSegment(ZOVObject* out) { return CreatePatternDecoderSegment(out); }

}  // namespace color

namespace dict {

ZOVError NewDictionary(ZOVObject* out) {
  if (!out) return BadArgument("no result");
  return Out(Make<Dictionary>(), out);
}
ZOVError Set(ZOVObject dictionary, ZOVObject key, const DRWDictionaryValue* value) {
  Dictionary* held = As<Dictionary>(dictionary);
  return held ? Guard([&] { return held->Set(key, value); }) : WrongObject("dictionary");
}
ZOVError Get(ZOVObject dictionary, ZOVObject key, DRWDictionaryValue* value) {
  Dictionary* held = As<Dictionary>(dictionary);
  return held ? held->Get(key, value) : WrongObject("dictionary");
}
ZOVError Remove(ZOVObject dictionary, ZOVObject key) {
  Dictionary* held = As<Dictionary>(dictionary);
  const char* name = AtomText(key);
  if (!held || !name) return WrongObject("dictionary and key");
  auto found = held->entries.find(name);
  if (found == held->entries.end()) return nullptr;
  // Copied out because erase destroys the entry. The release follows the erase, so a callback no
  // longer finds the key. Removing a key that is not present succeeds.
  DRWDictionaryValue old = found->second.value;
  held->entries.erase(found);
  if (old.kind == kDRWObject && old.release) old.release(old.pointer);
  return nullptr;
}
std::uint32_t Count(ZOVObject dictionary) {
  Dictionary* held = As<Dictionary>(dictionary);
  return held ? std::uint32_t(held->entries.size()) : 0;
}

}  // namespace dict

}  // namespace

void RegisterPaintProcs() {
// Both lists are registered from here, and DRWLIB_NS selects the namespace whose functions fill
// each one.
#define DRWLIB_NS paint
  DRWLIB_REGISTER_LIST(DRW_PAINT_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS color
  DRWLIB_REGISTER_LIST(DRW_COLOR_SPACE_PROCS)
#undef DRWLIB_NS
}

void RegisterDictionaryProcs() {
#define DRWLIB_NS dict
  DRWLIB_REGISTER_LIST(DRW_DICTIONARY_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
