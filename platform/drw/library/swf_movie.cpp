// The SWF encoder's movie objects as the client holds them: animations, frames, movie clips,
// buttons and placed objects, and their procedure lists.

#include <algorithm>

#include "font.h"
#include "modules.h"
#include "swf_model.h"

namespace drwlib::swf {

// The map is keyed by the image's address. The character holds a reference to the image, so that
// address cannot be reused by another image while the entry exists.
BitmapCharacter* Movie::Bitmap(const Ref<Image>& image) {
  // An image used often is defined once.
  if (auto found = bitmaps.find(image.get()); found != bitmaps.end()) return found->second;
  auto* bitmap = Add<BitmapCharacter>();
  bitmap->image = image;
  bitmaps.emplace(image.get(), bitmap);
  return bitmap;
}

namespace {

template <class T>
T* Handle(ZOVObject object) {
  return As<T>(object);
}

namespace animation {

// Each handle made from this one holds a reference to the same movie, so frames and clips stay
// usable after the animation handle is released.
ZOVObject NewSWFAnimation() {
  auto handle = Make<AnimationHandle>();
  handle->movie = Make<Movie>();
  return handle.Detach();
}
void SetBackgroundColor(ZOVObject object, float r, float g, float b) {
  if (auto* a = Handle<AnimationHandle>(object)) {
    a->movie->background[0] = r;
    a->movie->background[1] = g;
    a->movie->background[2] = b;
  }
}
// It applies to the shapes drawn after it, which are encoded as they are made.
void SetCubicCurveTolerance(ZOVObject object, float tolerance) {
  // Zero, negative, infinite and NaN tolerances are ignored and the former value stays.
  if (auto* a = Handle<AnimationHandle>(object); a && std::isfinite(tolerance) && tolerance > 0)
    a->movie->tolerance = tolerance;
}
void SetFrameDimensions(ZOVObject object, std::uint32_t width, std::uint32_t height) {
  // The two sizes are taken together or not at all: one that is too large leaves both as they
  // were.
  if (auto* a = Handle<AnimationHandle>(object); a && width <= 100000 && height <= 100000) {
    a->movie->width = width;
    a->movie->height = height;
  }
}
void SetFrameRate(ZOVObject object, float rate) {
  // The SWF header stores the rate as 8.8 fixed point, so it has to stay below 256.
  if (auto* a = Handle<AnimationHandle>(object); a && std::isfinite(rate) && rate > 0 && rate < 256)
    a->movie->rate = rate;
}
void SetNetworkAccess(ZOVObject object, bool network) {
  if (auto* a = Handle<AnimationHandle>(object)) a->movie->network = network;
}
bool SetSwfVersion(ZOVObject object, std::uint32_t version) {
  auto* a = Handle<AnimationHandle>(object);
  // What the encoder writes needs version 10.
  if (!a || version < 10 || version > 255) return false;
  a->movie->version = version;
  return true;
}
void SetRasterCompression(ZOVObject object, std::uint32_t compression) {
  if (auto* a = Handle<AnimationHandle>(object); a && compression <= kDRWSWFRasterLossless)
    a->movie->compression = compression;
}
void SetJPEGQuality(ZOVObject object, std::uint32_t quality) {
  // Out-of-range values are clamped, not refused: 0 becomes 1 and 250 becomes 100.
  if (auto* a = Handle<AnimationHandle>(object))
    a->movie->jpegQuality = std::clamp<std::uint32_t>(quality, 1, 100);
}
void EnableAS3Support(ZOVObject object) {
  if (auto* a = Handle<AnimationHandle>(object)) a->movie->as3 = true;
}
void SetPreserveGradientsAsNative(ZOVObject object, bool preserve) {
  if (auto* a = Handle<AnimationHandle>(object)) a->movie->preserveGradients = preserve;
}
ZOVObject NewFrame(ZOVObject object) {
  auto* a = Handle<AnimationHandle>(object);
  // SWF counts frames in 16 bits, hence the limit of 65535.
  if (!a || a->movie->main.frames.size() >= 65535) return nullptr;
  a->movie->main.frames.emplace_back();
  // The handle keeps the timeline and an index, not a pointer to the frame, because adding frames
  // can move the vector's elements.
  return FrameOf(a->movie, &a->movie->main, a->movie->main.frames.size() - 1);
}
// Gives a new handle on existing frame data, so additions through it and through earlier handles
// for that index land in the same place. Indexes start at 0.
ZOVObject GetFrame(ZOVObject object, std::uint32_t index) {
  auto* a = Handle<AnimationHandle>(object);
  if (!a || index >= a->movie->main.frames.size()) return nullptr;
  return FrameOf(a->movie, &a->movie->main, index);
}
std::uint32_t GetFrameCount(ZOVObject object) {
  auto* a = Handle<AnimationHandle>(object);
  return a ? std::uint32_t(a->movie->main.frames.size()) : 0;
}
// The built-in blend-mode shaders are not part of this library.
ZOVObject GetGZB(std::int32_t) { return nullptr; }
bool Export2(ZOVObject object, ZOVObject stream, std::uint32_t) {
  auto* a = Handle<AnimationHandle>(object);
  Stream* target = As<Stream>(stream);
  if (!a) return false;
  // The last export's error is released first, so GetExportError speaks of the latest attempt
  // only.
  Release(std::exchange(a->exportError, nullptr));
  if (!target) {
    a->exportError = WrongObject("stream");
    return false;
  }
  // The movie is built completely in memory before the stream is touched, so a movie that cannot
  // be written leaves the stream as it was.
  std::vector<std::uint8_t> bytes;
  a->exportError = WriteMovie(*a->movie, bytes);
  if (!a->exportError && !target->Write(bytes.data(), bytes.size()))
    a->exportError = MakeError(zov::ErrorID::kIO, "the stream refused the movie");
  return a->exportError == nullptr;
}
// The caller gets a copy; the handle keeps its own error until the next export or its destruction.
ZOVError GetExportError(ZOVObject object) {
  auto* a = Handle<AnimationHandle>(object);
  return a ? CopyError(a->exportError) : WrongObject("SWF animation");
}

}  // namespace animation

namespace frame {

bool MainTimeline(const FrameHandle& f) { return f.timeline == &f.movie->main; }

// The movie owns the new sprite through a unique_ptr, so the raw pointers in the handle and in the
// frame's definedHere list stay valid as the character list grows. The handle's reference to the
// movie keeps the sprite alive.
ZOVObject NewMovieClip(ZOVObject object) {
  auto* f = Handle<FrameHandle>(object);
  if (!f) return nullptr;
  auto clip = Make<ClipHandle>();
  clip->movie = f->movie;
  clip->sprite = f->movie->Add<SpriteCharacter>();
  f->Data().definedHere.push_back(clip->sprite);
  return clip.Detach();
}
ZOVObject NewButton(ZOVObject object) {
  auto* f = Handle<FrameHandle>(object);
  if (!f) return nullptr;
  auto button = Make<ButtonHandle>();
  button->movie = f->movie;
  button->button = f->movie->Add<ButtonCharacter>();
  f->Data().definedHere.push_back(button->button);
  return button.Detach();
}
bool Show(ZOVObject frameObject, ZOVObject object) {
  auto* f = Handle<FrameHandle>(frameObject);
  auto* o = Handle<ObjectHandle>(object);
  // Depth 0 means that SetDepth has not been called. The movies must match because a placement
  // holds a bare pointer to a character that its own movie owns.
  if (!f || !o || o->depth == 0 || o->movie.get() != f->movie.get()) return false;
  // The object's state is copied at this moment. Changing its matrix or name later does not affect
  // this frame; it takes another Show to record the change.
  Placement placement;
  placement.depth = o->depth;
  placement.character = o->character;
  placement.deviceMatrix = o->matrix;
  placement.name = o->name;
  FrameData& data = f->Data();
  data.maxDepth = std::max(data.maxDepth, o->depth);
  data.placements.push_back(std::move(placement));
  return true;
}
bool Remove(ZOVObject frameObject, ZOVObject object) {
  auto* f = Handle<FrameHandle>(frameObject);
  auto* o = Handle<ObjectHandle>(object);
  if (!f || !o || o->depth == 0) return false;
  // A removal names only a depth. It joins the same list as the placements, so the order of Show
  // and Remove calls within a frame is kept.
  Placement placement;
  placement.op = Placement::kRemove;
  placement.depth = o->depth;
  f->Data().placements.push_back(placement);
  return true;
}
// Lets callers name a character by a placed object, a clip or a button; any other object gives
// null.
Character* CharacterOf(ZOVObject object) {
  if (auto* o = Handle<ObjectHandle>(object)) return o->character;
  if (auto* c = Handle<ClipHandle>(object)) return c->sprite;
  if (auto* b = Handle<ButtonHandle>(object)) return b->button;
  return nullptr;
}
bool AddSymbol(ZOVObject frameObject, ZOVObject object, ZOVObject className) {
  auto* f = Handle<FrameHandle>(frameObject);
  const char* name = AtomText(className);
  if (!f || !MainTimeline(*f) || !name || !*name) return false;
  Character* character = object ? CharacterOf(object) : nullptr;
  // A null object stands for the main timeline, so an object of the wrong kind must be refused
  // here or it would be recorded as the main timeline.
  if (object && !character) return false;
  f->Data().symbols.emplace_back(character, name);
  return true;
}
bool AddABC(ZOVObject frameObject, ZOVObject buffer) {
  auto* f = Handle<FrameHandle>(frameObject);
  auto* bytes = As<SharedBuffer>(buffer);
  if (!f || !MainTimeline(*f) || !bytes) return false;
  // The bytes are copied, so the movie does not depend on the buffer afterwards.
  f->Data().abcs.push_back(bytes->bytes);
  return true;
}
bool AddBinaryData(ZOVObject frameObject, ZOVObject buffer, ZOVObject className) {
  auto* f = Handle<FrameHandle>(frameObject);
  auto* bytes = As<SharedBuffer>(buffer);
  const char* name = AtomText(className);
  // Everything is checked before the character is added, so a refused call leaves no unused
  // character in the movie.
  if (!f || !MainTimeline(*f) || !bytes || !name || !*name) return false;
  auto* binary = f->movie->Add<BinaryCharacter>();
  binary->bytes = bytes->bytes;
  f->Data().symbols.emplace_back(binary, name);
  return true;
}

}  // namespace frame

// Definitions bracket a clip's or a button's content; instances come after them.
bool Bracket(Character* character, bool opening) {
  // Beginning twice, or ending what was not begun, fails and changes nothing.
  if (!character || character->open == opening) return false;
  character->open = opening;
  return true;
}
ZOVObject Instance(const Ref<Movie>& movie, Character* character) {
  // No instance can be made while the definition is open. The new object has depth 0, so it needs
  // SetDepth before it can be shown.
  if (!character || character->open) return nullptr;
  auto made = Make<ObjectHandle>();
  made->movie = movie;
  made->character = character;
  return made.Detach();
}

namespace clip {

Character* Of(ZOVObject object) {
  auto* c = Handle<ClipHandle>(object);
  return c ? c->sprite : nullptr;
}
bool BeginDefinition(ZOVObject object) { return Bracket(Of(object), true); }
bool EndDefinition(ZOVObject object) { return Bracket(Of(object), false); }
ZOVObject NewFrame(ZOVObject object) {
  auto* c = Handle<ClipHandle>(object);
  // Unlike the main timeline, a clip takes frames only between BeginDefinition and EndDefinition.
  if (!c || !c->sprite->open || c->sprite->timeline.frames.size() >= 65535) return nullptr;
  c->sprite->timeline.frames.emplace_back();
  return FrameOf(c->movie, &c->sprite->timeline, c->sprite->timeline.frames.size() - 1);
}
ZOVObject NewObject(ZOVObject object) {
  auto* c = Handle<ClipHandle>(object);
  return c ? Instance(c->movie, c->sprite) : nullptr;
}

}  // namespace clip

namespace button {

Character* Of(ZOVObject object) {
  auto* b = Handle<ButtonHandle>(object);
  return b ? b->button : nullptr;
}
bool BeginDefinition(ZOVObject object) { return Bracket(Of(object), true); }
bool EndDefinition(ZOVObject object) { return Bracket(Of(object), false); }
// `state` is a pointer to member that selects which of the button's clips to set, so one body with
// its same-movie check serves up, over and down. Setting a state again replaces the former clip.
bool SetState(ZOVObject object, ZOVObject clipObject, Character* ButtonCharacter::*state) {
  auto* b = Handle<ButtonHandle>(object);
  auto* c = Handle<ClipHandle>(clipObject);
  if (!b || !c || c->movie.get() != b->movie.get()) return false;
  b->button->*state = c->sprite;
  return true;
}
bool SetUpMovie(ZOVObject object, ZOVObject clip) { return SetState(object, clip, &ButtonCharacter::up); }
bool SetOverMovie(ZOVObject object, ZOVObject clip) { return SetState(object, clip, &ButtonCharacter::over); }
bool SetDownMovie(ZOVObject object, ZOVObject clip) { return SetState(object, clip, &ButtonCharacter::down); }
bool SetHitArea(ZOVObject object, ZOVObject, float x, float y, float width, float height) {
  auto* b = Handle<ButtonHandle>(object);
  // Writing the tests as !(width > 0) also refuses NaN, and one infinite or NaN value is enough to
  // make the sum non-finite.
  if (!b || !(width > 0) || !(height > 0) || !std::isfinite(x + y + width + height)) return false;
  auto* shape = b->movie->Add<ShapeCharacter>();
  ShapePart part;
  // Shapes are measured in twips, 20 to the pixel: x = 10 with width 50 gives edges at 200 and
  // 1200.
  part.path.AddRect(x * 20, y * 20, (x + width) * 20, (y + height) * 20);
  part.fill = FillStyle{};
  shape->parts.push_back(std::move(part));
  // A second call points the button at the new rectangle; the earlier shape stays among the
  // movie's characters.
  b->button->hit = shape;
  return true;
}
ZOVObject NewObject(ZOVObject object) {
  auto* b = Handle<ButtonHandle>(object);
  return b ? Instance(b->movie, b->button) : nullptr;
}

}  // namespace button

namespace object {

bool SetDepth(ZOVObject object, std::uint32_t depth) {
  auto* o = Handle<ObjectHandle>(object);
  // 0 is kept to mean "no depth yet", which Show and Remove test for, so the usable range is 1 to
  // 65535.
  if (!o || depth == 0 || depth > kMaxDepth) return false;
  o->depth = depth;
  return true;
}
std::uint32_t GetDepth(ZOVObject object) {
  auto* o = Handle<ObjectHandle>(object);
  return o ? o->depth : 0;
}
void SetMatrix(ZOVObject object, const float* six) {
  // The order is a, b, c, d, tx, ty. Until this is called the object has no matrix at all, and its
  // placements carry none either.
  if (auto* o = Handle<ObjectHandle>(object); o && six)
    o->matrix = DRWMatrix{six[0], six[1], six[2], six[3], six[4], six[5]};
}
void SetName(ZOVObject object, ZOVObject name) {
  if (auto* o = Handle<ObjectHandle>(object)) {
    const char* text = AtomText(name);
    // An object without text clears the name.
    o->name = text ? text : "";
  }
}

}  // namespace object

}  // namespace
}  // namespace drwlib::swf

namespace drwlib {

void RegisterSWFProcs() {
// The procedure lists share names, such as NewFrame and BeginDefinition, so DRWLIB_NS is redefined
// before each list to select the namespace whose functions it registers.
#define DRWLIB_NS swf::animation
  DRWLIB_REGISTER_LIST(SWF_ANIMATION_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS swf::frame
  DRWLIB_REGISTER_LIST(SWF_FRAME_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS swf::clip
  DRWLIB_REGISTER_LIST(SWF_MOVIE_CLIP_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS swf::button
  DRWLIB_REGISTER_LIST(SWF_BUTTON_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS swf::object
  DRWLIB_REGISTER_LIST(SWF_OBJECT_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
