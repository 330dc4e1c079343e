// The movie's bytes: a compressed version 10 file whose first tag is the file attributes, and whose
// characters are each written once, before the first tag that uses them.

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "swf_model.h"

namespace drwlib {
// A non-null result is an error object that the caller has to release; DefineBitmap does so and
// throws its own Failure in its place.
ZOVError EncodeJPEG(const Image& image, std::uint32_t quality, std::vector<std::uint8_t>& bytes);
}

namespace drwlib::swf {
namespace {

// A movie comes out a little smaller than at zlib's default level, in a third of its time; above
// this level, deflate takes much longer for a few bytes less.
constexpr int kDeflateLevel = 6;

// `data` as a zlib stream, appended to `out`; false when the compressor cannot be made.
bool ZlibCompress(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out) {
  // The deleter is part of the pointer's type, so the compressor is freed on each way out,
  // including when the resize below throws.
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(kDeflateLevel), &libdeflate_free_compressor);
  if (!compressor) return false;
  const std::size_t start = out.size();
  // Grown to libdeflate's worst case for this input, so the stream has room whatever the data, and
  // cut back below to the bytes really written. What `out` held before stays in front; WriteMovie
  // relies on that to keep its eight header bytes uncompressed.
  out.resize(start + libdeflate_zlib_compress_bound(compressor.get(), data.size()));
  const std::size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(),
                                                    out.data() + start, out.size() - start);
  out.resize(start + size);
  // libdeflate reports failure as a size of 0, in which case the resize above has already put
  // `out` back to its old length.
  return size != 0;
}

// Tag codes of the SWF format. WriteTag shifts them up by six bits, beside the length.
enum Tag : std::uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kSetBackgroundColor = 9,
  kDefineBitsJPEG2 = 21,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineButton2 = 34,
  kDefineBitsJPEG3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineSprite = 39,
  kFileAttributes = 69,
  kPlaceObject3 = 70,
  kSymbolClass = 76,
  kDoABC = 82,
  kDefineShape4 = 83,
  kDefineBinaryData = 87,
};

// How near a quadratic must come to its cubic at the least, in twips: a fortieth of a pixel.
constexpr double kFinestTolerance = 0.5;

// Thrown from any depth of the writing code and caught at the two entry points: WriteMovie turns
// it into a ZOVError with the same ID and message, and EncodeShape into false.
struct Failure {
  zov::ErrorID id;
  std::string message;
};

// Collects a tag's bytes. Bit fields are packed from the highest bit down, while whole integers
// are byte aligned and little endian, as SWF mixes the two. Each of the byte-sized writers aligns
// first, so a bit field followed by U8 or Raw is padded with zero bits.
class BitWriter {
 public:
  // The low `count` bits of `value`, the highest first.
  void Bits(std::uint32_t value, int count) {
    if (count <= 0) return;
    // Between calls fewer than 8 bits are pending, so even a 32-bit field makes at most 39 and
    // cannot overflow the 64-bit store.
    pending_ = (pending_ << count) | (std::uint64_t(value) & ((std::uint64_t{1} << count) - 1));
    used_ += count;
    while (used_ >= 8) {
      used_ -= 8;
      bytes.push_back(std::uint8_t(pending_ >> used_));
    }
    // Bits already sent are cleared, so that `pending_` holds just the `used_` low bits that the
    // next shift and Align expect.
    pending_ &= (std::uint64_t{1} << used_) - 1;
  }
  void Signed(std::int32_t value, int count) {
    // Keeps the two's complement low bits: -3 in 4 bits is 1101. The count must come from
    // SignedBits or be larger, or the sign is lost. A count of 32 is handled apart because
    // shifting a 32-bit one by 32 is undefined.
    Bits(std::uint32_t(value) & ((count == 32) ? ~0u : ((1u << count) - 1)), count);
  }
  void Align() {
    if (used_) {
      // Moves the leftover bits to the top of the last byte: with 101 pending, 3 bits used, the
      // byte is 10100000. On a byte boundary nothing is written, so aligning twice is harmless.
      bytes.push_back(std::uint8_t(pending_ << (8 - used_)));
      pending_ = 0;
      used_ = 0;
    }
  }
  void U8(std::uint32_t v) {
    Align();
    bytes.push_back(std::uint8_t(v));
  }
  void U16(std::uint32_t v) {
    // Low byte first: 0x1234 goes out as 34 12. Bits above the sixteenth are dropped without a
    // check, so callers test the range themselves where it matters.
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void String(const std::string& text) {
    Align();
    bytes.insert(bytes.end(), text.begin(), text.end());
    // The terminating zero is how a reader finds the end; no length is stored.
    bytes.push_back(0);
  }
  void Raw(const std::vector<std::uint8_t>& data) {
    Align();
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::uint64_t pending_ = 0;  // the `used_` bits not yet in a byte, in its low bits
  int used_ = 0;
};

// Bits for a two's complement value, sign included. A negative value is complemented first, so
// that -8 becomes 7 and takes 3 + 1 = 4 bits, while +8 takes 5. Both 0 and -1 take 1.
int SignedBits(std::int64_t value) { return std::bit_width(std::uint64_t(value < 0 ? ~value : value)) + 1; }
// Bits for an unsigned value, and 0 for 0: three styles need 2 bits, and no styles need no field
// at all.
int UnsignedBits(std::uint32_t value) { return std::bit_width(value); }

// std::llround, without the call: every anchor and control point of every edge is rounded. Half
// away from zero; the difference from the truncated value is exact.
std::int64_t RoundToInteger(double value) {
  // Written as a negated comparison so that NaN takes this path too, along with values too large
  // for the cast below.
  if (!(std::fabs(value) < 0x1p62)) return std::llround(value);
  auto whole = std::int64_t(value);
  const double rest = value - double(whole);
  // The cast truncates toward zero, so `rest` has the sign of `value`: 2.5 gives 2 and 0.5, then
  // 3; -2.5 gives -2 and -0.5, then -3.
  if (rest >= 0.5) ++whole;
  if (rest <= -0.5) --whole;
  return whole;
}

void Rect(BitWriter& out, std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
  // The four values share one width, that of the widest. The width itself has five bits, so it can
  // be 31 at most; ShapeBody's limit on coordinates keeps a shape's rectangles within that.
  int bits = std::max({SignedBits(x0), SignedBits(x1), SignedBits(y0), SignedBits(y1)});
  out.Bits(std::uint32_t(bits), 5);
  // The order is both x values and then both y values, not corner by corner.
  for (std::int32_t v : {x0, x1, y0, y1}) out.Signed(v, bits);
  out.Align();
}

// 16.16 fixed point, the form of a matrix's scale and rotation: 1.5 becomes 98304.
std::int32_t Fixed16(float v) { return std::int32_t(std::lround(double(v) * 65536)); }
std::int32_t Twips(double v) { return std::int32_t(RoundToInteger(v)); }

// Two signed values in the fewest bits that hold both, after that count in five bits.
void SignedPair(BitWriter& out, std::int32_t first, std::int32_t second) {
  const int bits = std::max(SignedBits(first), SignedBits(second));
  out.Bits(std::uint32_t(bits), 5);
  out.Signed(first, bits);
  out.Signed(second, bits);
}

// Scale and rotation are each left out when they have no effect, and a reader then takes 1 and 0
// for them. An identity matrix is therefore seven zero bits, padded to a single zero byte. The
// translation has no flag of its own and is always present.
void Matrix(BitWriter& out, const DRWMatrix& m) {
  bool scale = m.a != 1 || m.d != 1, rotate = m.b != 0 || m.c != 0;
  out.Bits(scale, 1);
  if (scale) SignedPair(out, Fixed16(m.a), Fixed16(m.d));
  out.Bits(rotate, 1);
  if (rotate) SignedPair(out, Fixed16(m.b), Fixed16(m.c));
  std::int32_t tx = Twips(m.tx), ty = Twips(m.ty);
  if (tx == 0 && ty == 0)
    out.Bits(0, 5);  // no translation: a bit count of 0 and no values
  else
    SignedPair(out, tx, ty);
  out.Align();
}

void ColorTransform(BitWriter& out, const Placement& p) {
  std::int32_t mult[4], add[4];
  for (int i = 0; i < 4; ++i) {
    // Multipliers are stored in 256ths, so 1.0 is 256 and 0.5 is 128. Additions are whole colour
    // steps.
    mult[i] = std::clamp<std::int32_t>(std::int32_t(std::lround(p.multiply[i] * 256)), -32768, 32767);
    add[i] = std::clamp<std::int32_t>(std::int32_t(std::lround(p.add[i])), -32768, 32767);
  }
  bool hasAdd = std::any_of(add, add + 4, [](std::int32_t v) { return v != 0; });
  bool hasMult = std::any_of(mult, mult + 4, [](std::int32_t v) { return v != 256; });
  int bits = 1;
  for (int i = 0; i < 4; ++i) {
    if (hasMult) bits = std::max(bits, SignedBits(mult[i]));
    if (hasAdd) bits = std::max(bits, SignedBits(add[i]));
  }
  // The flag for the additions comes first, yet the multipliers' values are written before the
  // additions'. Swapping either order would make a reader take one for the other.
  out.Bits(hasAdd, 1);
  out.Bits(hasMult, 1);
  out.Bits(std::uint32_t(bits), 4);
  if (hasMult)
    for (int i = 0; i < 4; ++i) out.Signed(mult[i], bits);
  if (hasAdd)
    for (int i = 0; i < 4; ++i) out.Signed(add[i], bits);
  out.Align();
}

// Always with alpha, which is what the styles of a DefineShape4 tag need.
void Color(BitWriter& out, const RGBA& c) {
  out.U8(c.r);
  out.U8(c.g);
  out.U8(c.b);
  out.U8(c.a);
}

// Writes one movie in a single pass. Define numbers the characters as it reaches them and stores
// the ID in the character, where later placements, fills and symbols read it, so a definition has
// to come before anything that names it.
class MovieWriter {
 public:
  MovieWriter(const Movie& movie) : movie_(movie) {}

  std::vector<std::uint8_t> Body() {
    BitWriter header;
    // The movie is as large as its encoded shapes and a little more: reserved, it is not copied
    // and doubled while it grows.
    header.bytes.reserve(EstimatedSize());
    // The stage in twips, 20 to a pixel: a width of 550 is written as 11000.
    Rect(header, 0, std::int32_t(movie_.width * 20), 0, std::int32_t(movie_.height * 20));
    // Frames per second in 8.8 fixed point: 24 becomes 6144, the bytes 00 18. The clamp at 255
    // keeps the product within 16 bits.
    header.U16(std::uint32_t(std::lround(std::clamp(movie_.rate, 0.0f, 255.0f) * 256)));
    // A movie without frames still gets one empty frame, and the loop below writes its ShowFrame
    // tag without looking for frame data.
    std::size_t frames = std::max<std::size_t>(1, movie_.main.frames.size());
    if (frames > 65535) throw Failure{zov::ErrorID::kLimitExceeded, "more than 65535 frames"};
    header.U16(std::uint32_t(frames));

    BitWriter attributes;
    attributes.U32((movie_.as3 ? 0x08u : 0u) | (movie_.network ? 0x01u : 0u));
    WriteTag(header, kFileAttributes, attributes.bytes);
    BitWriter background;
    for (float c : movie_.background)
      background.U8(std::uint32_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
    WriteTag(header, kSetBackgroundColor, background.bytes);

    // What lies at each depth, carried from frame to frame, because a player keeps objects on the
    // stage until they are removed.
    std::map<std::uint32_t, Character*> display;
    for (std::size_t i = 0; i < frames; ++i) {
      if (i < movie_.main.frames.size()) WriteMainFrame(header, movie_.main.frames[i], display);
      WriteTag(header, kShowFrame, {});
    }
    WriteTag(header, kEnd, {});
    return std::move(header.bytes);
  }

 private:
  // A guess for the reserve only, so a low one costs a reallocation and nothing else. Pictures,
  // binary data and shapes not yet encoded add just their tag's allowance.
  std::size_t EstimatedSize() const {
    constexpr std::size_t kPerTag = 32;
    std::size_t size = kPerTag;
    for (const auto& character : movie_.characters) {
      size += kPerTag;
      if (character->kind == Character::kShape)
        size += static_cast<const ShapeCharacter&>(*character).encoded.size();
      else if (character->kind == Character::kSprite)
        for (const FrameData& frame : static_cast<const SpriteCharacter&>(*character).timeline.frames)
          size += frame.placements.size() * kPerTag;
    }
    for (const FrameData& frame : movie_.main.frames) size += (frame.placements.size() + 1) * kPerTag;
    return size;
  }

  void WriteTag(BitWriter& out, std::uint16_t code, const std::vector<std::uint8_t>& body,
                bool forceLong = false) {
    // The header's low six bits hold the length, and 0x3F there means that a 32-bit length
    // follows. So 62 is the longest short body, and an empty ShowFrame is 0x0040. `forceLong`
    // picks the long form for a short body as well.
    if (body.size() < 0x3F && !forceLong) {
      out.U16((std::uint32_t(code) << 6) | std::uint32_t(body.size()));
    } else {
      out.U16((std::uint32_t(code) << 6) | 0x3F);
      out.U32(std::uint32_t(body.size()));
    }
    out.Raw(body);
  }

  // Definitions go out first, then the code, then the symbols, then the placements. The symbols
  // bind characters to classes, so both the character's ID and the class must already be in the
  // file. The caller adds the ShowFrame tag that ends the frame.
  void WriteMainFrame(BitWriter& out, const FrameData& frame, std::map<std::uint32_t, Character*>& display) {
    for (Character* made : frame.definedHere) Define(out, made);
    for (const Placement& p : frame.placements)
      if (p.character) Define(out, p.character);
    std::vector<std::pair<std::uint16_t, std::string>> symbols;
    for (const auto& [character, name] : frame.symbols) {
      if (character) Define(out, character);
      // ID 0 names the main timeline itself, which is how a symbol without a character is written.
      // NextID never hands out 0.
      symbols.emplace_back(character ? character->id : 0, name);
    }
    for (const auto& abc : frame.abcs) {
      BitWriter body;
      body.U32(1);  // lazily initialised
      body.String("");
      body.Raw(abc);
      WriteTag(out, kDoABC, body.bytes);
    }
    if (!symbols.empty()) {
      BitWriter body;
      body.U16(std::uint32_t(symbols.size()));
      for (const auto& [id, name] : symbols) {
        body.U16(id);
        body.String(name);
      }
      WriteTag(out, kSymbolClass, body.bytes);
    }
    // The timeline's own height is used to flip device matrices, with the movie's height in its
    // place when that is zero.
    WritePlacements(out, frame, movie_.main.height ? movie_.main.height : movie_.height, display);
  }

  // Shared by the main timeline and the clips. `display` belongs to one timeline and has to be
  // passed unchanged through its frames in order, or removals are missed. The characters placed
  // must already be defined, since only their IDs are written here.
  void WritePlacements(BitWriter& out, const FrameData& frame, double height,
                       std::map<std::uint32_t, Character*>& display) {
    for (const Placement& p : frame.placements) {
      if (p.depth == 0 || p.depth > kMaxDepth)
        throw Failure{zov::ErrorID::kLimitExceeded, "depth out of range"};
      if (p.op == Placement::kRemove) {
        // Removing from an empty depth writes no tag.
        if (display.erase(p.depth)) {
          BitWriter body;
          body.U16(p.depth);
          WriteTag(out, kRemoveObject2, body.bytes);
        }
        continue;
      }
      // A depth holds one object: what is there goes first.
      if (display.count(p.depth)) {
        BitWriter body;
        body.U16(p.depth);
        WriteTag(out, kRemoveObject2, body.bytes);
      }
      display[p.depth] = p.character;
      WritePlace(out, p, height);
    }
  }

  void WritePlace(BitWriter& out, const Placement& p, double height) {
    std::optional<DRWMatrix> matrix = p.movieMatrix;
    // A movie matrix is used as it is and wins over a device matrix. With neither, the matrix is
    // left out and the object sits at the origin.
    if (!matrix && p.deviceMatrix) {
      // Device space (y up, units) to the movie's (y down, twips), on both sides of the matrix.
      // The object's own content is already y down.
      DRWMatrix flipIn{1.0f / 20, 0, 0, 1.0f / 20, 0, 0};
      // For a height of 100, content whose origin is placed at device (10, 30) comes to x = 200
      // twips and y = 2000 - 600 = 1400, which is 70 units from the top.
      DRWMatrix flipOut{20, 0, 0, -20, 0, float(height * 20)};
      matrix = Multiply(Multiply(flipIn, *p.deviceMatrix), flipOut);
    }
    BitWriter body;
    std::uint8_t flags = 0x02;  // has character
    if (matrix) flags |= 0x04;
    if (p.colorTransform) flags |= 0x08;
    if (!p.name.empty()) flags |= 0x20;
    if (p.clipDepth) flags |= 0x40;
    // Only PlaceObject3 can carry a blend mode. Mode 0 stays with the shorter PlaceObject2, which
    // has neither the second flag byte nor the blend field.
    bool third = p.blendMode != 0;
    body.U8(flags);
    if (third) body.U8(0x02);  // has blend mode
    body.U16(p.depth);
    body.U16(p.character->id);
    // The optional fields have no markers of their own: a reader finds them by the flags above and
    // this fixed order, so a new field needs its flag and its exact place.
    if (matrix) Matrix(body, *matrix);
    if (p.colorTransform) ColorTransform(body, p);
    if (!p.name.empty()) body.String(p.name);
    if (p.clipDepth) body.U16(p.clipDepth);
    if (third) body.U8(p.blendMode);
    WriteTag(out, third ? kPlaceObject3 : kPlaceObject2, body.bytes);
  }

  // IDs run upward from 1 and are not reused. The check is made on the wider counter, before the
  // cast could wrap it.
  std::uint16_t NextID() {
    if (nextID_ > kMaxCharacterID)
      throw Failure{zov::ErrorID::kLimitExceeded,
                    "more shapes, pictures and clips than a movie holds (65535)"};
    return std::uint16_t(nextID_++);
  }

  // Writes a character and, before it, whatever it depends on. The `written` flag makes a repeated
  // call free, so callers define everything they are about to use without asking whether it is
  // there yet. WriteMovie clears the flags for each run.
  void Define(BitWriter& out, Character* character) {
    if (character->written) return;
    character->written = true;
    switch (character->kind) {
      case Character::kShape: DefineShape(out, static_cast<ShapeCharacter&>(*character)); break;
      case Character::kBitmap: DefineBitmap(out, static_cast<BitmapCharacter&>(*character)); break;
      case Character::kSprite: DefineSprite(out, static_cast<SpriteCharacter&>(*character)); break;
      case Character::kButton: DefineButton(out, static_cast<ButtonCharacter&>(*character)); break;
      case Character::kBinary: {
        auto& binary = static_cast<BinaryCharacter&>(*character);
        binary.id = NextID();
        BitWriter body;
        body.U16(binary.id);
        body.U32(0);
        body.Raw(binary.bytes);
        WriteTag(out, kDefineBinaryData, body.bytes, true);
        break;
      }
    }
  }

  void DefineSprite(BitWriter& out, SpriteCharacter& sprite) {
    if (sprite.open) throw Failure{zov::ErrorID::kBadArgument, "a movie clip's definition was never ended"};
    // A sprite's tag cannot contain definitions, so its characters go to `out` ahead of it, nested
    // sprites by recursion. The sprite's own control tags are gathered in `body`, whose length
    // must be known before the header is written.
    for (const FrameData& frame : sprite.timeline.frames)
      for (const Placement& p : frame.placements)
        if (p.character) Define(out, p.character);
    sprite.id = NextID();
    BitWriter body;
    body.U16(sprite.id);
    std::size_t frames = std::max<std::size_t>(1, sprite.timeline.frames.size());
    if (frames > 65535) throw Failure{zov::ErrorID::kLimitExceeded, "more than 65535 frames"};
    body.U16(std::uint32_t(frames));
    // A clip has its own set of depths, so depth 1 here has nothing to do with depth 1 of the
    // timeline that shows it.
    std::map<std::uint32_t, Character*> display;
    for (std::size_t i = 0; i < frames; ++i) {
      if (i < sprite.timeline.frames.size())
        WritePlacements(body, sprite.timeline.frames[i], sprite.timeline.height, display);
      WriteTag(body, kShowFrame, {});
    }
    WriteTag(body, kEnd, {});
    WriteTag(out, kDefineSprite, body.bytes, true);
  }

  void DefineButton(BitWriter& out, ButtonCharacter& button) {
    if (button.open) throw Failure{zov::ErrorID::kBadArgument, "a button's definition was never ended"};
    // Missing states show the up state; a hit area defaults to the up state too.
    Character* up = button.up;
    Character* over = button.over ? button.over : up;
    // A missing down state takes the over state, which may itself have come from the up state.
    // With only an up state, all four are the same character, and Define writes it once.
    Character* down = button.down ? button.down : over;
    Character* hit = button.hit ? button.hit : up;
    for (Character* state : {up, over, down, hit})
      if (state) Define(out, state);
    button.id = NextID();
    BitWriter body;
    body.U16(button.id);
    body.U8(0);
    body.U16(0);  // no actions
    struct Record {
      Character* character;
      std::uint8_t states;
    };
    // One record for each state, its bit saying when it shows: up, over, down, and the hit area,
    // which is not drawn. A state with no character gets no record.
    for (Record r : {Record{up, 0x01}, Record{over, 0x02}, Record{down, 0x04}, Record{hit, 0x08}}) {
      if (!r.character) continue;
      body.U8(r.states);
      body.U16(r.character->id);
      // All records can share depth 1 because each belongs to a different state.
      body.U16(1);
      Matrix(body, {});
      Placement none;
      ColorTransform(body, none);
    }
    // A zero state byte ends the list of records.
    body.U8(0);
    WriteTag(out, kDefineButton2, body.bytes);
  }

  void DefineBitmap(BitWriter& out, BitmapCharacter& bitmap) {
    const Image& image = *bitmap.image;
    bitmap.id = NextID();
    std::int32_t width = image.Width(), height = image.Height();
    bool alpha = false;
    // Bitmaps with alpha, lossless or JPEG, carry premultiplied colours: a player clamps each
    // colour to its alpha, so a straight colour would paint too bright.
    std::vector<std::uint8_t> argb(std::size_t(width) * height * 4);
    std::vector<std::uint8_t> alphas(std::size_t(width) * height);
    std::uint8_t rgba[4];
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) {
        image.ReadRGBA(x, y, rgba);
        std::size_t at = std::size_t(y) * width + x;
        std::uint32_t a = rgba[3];
        alpha |= a != 255;
        alphas[at] = rgba[3];
        argb[at * 4] = rgba[3];
        // Rounded to the nearest step: 200 at alpha 128 gives (25600 + 127) / 255 = 100. At alpha
        // 255 the colour comes out unchanged, so an opaque picture loses nothing.
        for (int c = 0; c < 3; ++c) argb[at * 4 + 1 + c] = std::uint8_t((rgba[c] * a + 127) / 255);
      }
    // In automatic mode a picture stays JPEG only if it came as one and its original bytes are
    // still held; everything else is stored without loss. An empty picture takes the lossless path
    // in either mode.
    bool jpeg =
        movie_.compression == kDRWSWFRasterJPEG ||
        (movie_.compression == kDRWSWFRasterAuto && image.encoding == kDRWJPEGEncoding && image.original);
    if (jpeg && width > 0 && height > 0) {
      std::vector<std::uint8_t> bytes;
      // The original bytes are copied only in automatic mode and only without alpha, which avoids
      // a second lossy pass. With alpha the colours have to be premultiplied, so they are encoded
      // again; an explicit JPEG setting also encodes again, at the movie's quality.
      if (!alpha && image.encoding == kDRWJPEGEncoding && image.original &&
          movie_.compression == kDRWSWFRasterAuto) {
        bytes = image.original->bytes;
      } else if (ZOVError error = EncodeJPEG(alpha ? *PremultipliedRGB(width, height, argb) : image,
                                             movie_.jpegQuality, bytes)) {
        Release(error);
        throw Failure{zov::ErrorID::kFailure, "JPEG encoding failed"};
      }
      BitWriter body;
      body.U16(bitmap.id);
      if (alpha) {
        // The JPEG's length tells the reader where the compressed alpha plane begins.
        body.U32(std::uint32_t(bytes.size()));
        body.Raw(bytes);
        body.Raw(Deflate(alphas));
        WriteTag(out, kDefineBitsJPEG3, body.bytes, true);
      } else {
        body.Raw(bytes);
        WriteTag(out, kDefineBitsJPEG2, body.bytes, true);
      }
      return;
    }
    BitWriter body;
    body.U16(bitmap.id);
    body.U8(5);  // 32-bit ARGB
    body.U16(std::uint32_t(width));
    body.U16(std::uint32_t(height));
    body.Raw(Deflate(argb));
    WriteTag(out, kDefineBitsLossless2, body.bytes, true);
  }

  // The colours of premultiplied ARGB pixels as an RGB image, for the JPEG part of a bitmap.
  static Ref<Image> PremultipliedRGB(std::int32_t width, std::int32_t height,
                                     const std::vector<std::uint8_t>& argb) {
    Ref<Image> rgb;
    if (ZOVError error = NewImage({0, 0, width, height}, 24, DeviceRGB(false), rgb)) {
      Release(error);
      throw Failure{zov::ErrorID::kFailure, "the bitmap's colours could not be kept"};
    }
    for (std::int32_t y = 0; y < height; ++y) {
      std::uint8_t* row = rgb->Row(y);
      // The source rows are packed without gaps, while the image's rows are fetched one by one
      // through Row, so nothing is assumed about their spacing.
      const std::uint8_t* from = argb.data() + std::size_t(y) * width * 4;
      // Skips the leading alpha byte of each pixel: colours are at 1 to 3 of four bytes and go to
      // 0 to 2 of three.
      for (std::int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[x * 3 + c] = from[x * 4 + 1 + c];
    }
    return rgb;
  }

  static std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    if (!ZlibCompress(data, out)) throw Failure{zov::ErrorID::kFailure, "compression failed"};
    return out;
  }

  void DefineShape(BitWriter& out, ShapeCharacter& shape) {
    // WriteFill writes the bitmap's ID, so the bitmap must have been numbered before the shape's
    // body is built.
    for (const ShapePart& part : shape.parts)
      if (part.fill && part.fill->bitmap) Define(out, part.fill->bitmap);
    shape.id = NextID();
    BitWriter body;
    body.U16(shape.id);
    // A shape already encoded by EncodeShape has no parts left, only bytes without an ID; the ID
    // is put in front of them here, once it is known.
    if (shape.encoded.empty())
      ShapeBody(body, shape);
    else
      body.Raw(shape.encoded);
    WriteTag(out, kDefineShape4, body.bytes, true);
  }

 public:
  // The shape's definition after its ID.
  void ShapeBody(BitWriter& body, const ShapeCharacter& shape) {
    // Styles are gathered in the order of the parts, and the loop over the edges counts in the
    // same order. A part's index is thus its place in these lists plus one, as 0 means no style.
    std::vector<const FillStyle*> fills;
    std::vector<const LineStyle*> lines;
    for (const ShapePart& part : shape.parts) {
      if (part.fill) fills.push_back(&*part.fill);
      if (part.line) lines.push_back(&*part.line);
    }
    if (fills.size() > 0xFF || lines.size() > 0xFF)
      throw Failure{zov::ErrorID::kLimitExceeded, "too many styles"};
    // Bounds, from every point (controls included, which only widens them).
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18, pad = 0;
    for (const ShapePart& part : shape.parts) {
      for (DRWPoint p : part.path.points) {
        x0 = std::min<double>(x0, p.x);
        y0 = std::min<double>(y0, p.y);
        x1 = std::max<double>(x1, p.x);
        y1 = std::max<double>(y1, p.y);
      }
      if (part.line) pad = std::max<double>(pad, part.line->width / 2.0);
    }
    // Without points the starting values are still crossed over; they become an empty rectangle
    // here, and would otherwise fail the range check below.
    if (x0 > x1) x0 = y0 = x1 = y1 = 0;
    // Also keeps the rectangles and moves within the 31 bits that their five-bit width can state:
    // 1e9 needs 30 bits and a sign.
    for (double v : {x0, y0, x1, y1})
      if (std::fabs(v) + pad > 1e9)
        throw Failure{zov::ErrorID::kLimitExceeded, "shape coordinates out of range"};
    Rect(body, Twips(x0 - pad), Twips(x1 + pad), Twips(y0 - pad), Twips(y1 + pad));
    Rect(body, Twips(x0), Twips(x1), Twips(y0), Twips(y1));
    // The flag selects the non-zero winding rule for fills; clear, it is even-odd.
    body.U8(shape.nonZero ? 0x04 : 0x00);
    // Fill styles.
    body.U8(std::uint32_t(fills.size()));
    for (const FillStyle* fill : fills) WriteFill(body, *fill);
    body.U8(std::uint32_t(lines.size()));
    for (const LineStyle* line : lines) WriteLine(body, *line);
    // Index widths follow the number of styles: three fills take 2 bits, and with no lines at all
    // the width is 0 and WriteEdges leaves the field out.
    int fillBits = UnsignedBits(std::uint32_t(fills.size())),
        lineBits = UnsignedBits(std::uint32_t(lines.size()));
    body.Bits(std::uint32_t(fillBits), 4);
    body.Bits(std::uint32_t(lineBits), 4);
    std::uint32_t fillIndex = 0, lineIndex = 0;
    for (const ShapePart& part : shape.parts) {
      std::uint32_t fill = part.fill ? ++fillIndex : 0, line = part.line ? ++lineIndex : 0;
      WriteEdges(body, part.path, fill, line, fillBits, lineBits);
    }
    body.Bits(0, 6);  // end of shape
    body.Align();
  }

 private:
  // The kind's number goes into the file as it stands, so the enum's values are the format's codes
  // and cannot be renumbered freely.
  void WriteFill(BitWriter& out, const FillStyle& fill) {
    out.U8(fill.kind);
    switch (fill.kind) {
      case FillStyle::kSolid: Color(out, fill.color); break;
      case FillStyle::kLinear:
      case FillStyle::kRadial:
      case FillStyle::kFocal: {
        Matrix(out, fill.matrix);
        // The count has four bits, so 15 stops is the most; those after the fifteenth are dropped.
        std::size_t count = std::min<std::size_t>(fill.stops.size(), 15);
        out.Bits(0, 2);  // pad
        out.Bits(0, 2);  // normal RGB interpolation
        out.Bits(std::uint32_t(count), 4);
        for (std::size_t i = 0; i < count; ++i) {
          out.U8(fill.stops[i].ratio);
          Color(out, fill.stops[i].color);
        }
        // The focal point is signed 8.8 fixed point, from -1 to 1 across the gradient: -0.5 is
        // -128, written as 0xFF80.
        if (fill.kind == FillStyle::kFocal)
          out.U16(std::uint32_t(std::int32_t(std::lround(std::clamp(fill.focal, -1.0f, 1.0f) * 256))) &
                  0xFFFF);
        break;
      }
      // The remaining kinds are bitmap fills. One without a bitmap gets the ID 0xFFFF, which
      // NextID reaches only as the very last.
      default: out.U16(fill.bitmap ? fill.bitmap->id : 0xFFFF); Matrix(out, fill.matrix);
    }
  }

  void WriteLine(BitWriter& out, const LineStyle& line) {
    out.U16(line.width);
    out.Bits(line.cap, 2);
    out.Bits(line.join, 2);
    out.Bits(0, 1);  // no fill
    out.Bits(0, 1);
    out.Bits(0, 1);
    out.Bits(0, 1);
    out.Bits(0, 5);
    out.Bits(0, 1);
    // The same cap is written for the end of the line as for its start.
    out.Bits(line.cap, 2);
    out.Align();
    // The miter limit, in 8.8 fixed point, is present only for join 2; a reader expects the colour
    // directly after the flags for the others.
    if (line.join == 2) out.U16(std::uint32_t(std::lround(std::clamp(line.miterLimit, 1.0f, 255.0f) * 256)));
    Color(out, line.color);
  }

  // Twips, y down.
  struct Pen {
    std::int64_t x = 0, y = 0;
  };

  void Straight(BitWriter& out, Pen& pen, std::int64_t x, std::int64_t y) {
    // Edges longer than one record can say are split.
    std::int64_t dx = x - pen.x, dy = y - pen.y;
    // A record's width has four bits and is stored less 2, so it ends at 17 bits, or 65535 in
    // either direction. The division rounds up: 100000 twips make two pieces of 50000.
    int pieces = int(std::max<std::int64_t>(1, (std::max(std::llabs(dx), std::llabs(dy)) + 65534) / 65535));
    for (int i = 1; i <= pieces; ++i) {
      // Divides what is left by the pieces left, starting from the pen each time, so rounding does
      // not pile up; the last piece is set to the exact end.
      std::int64_t tx = pen.x + (x - pen.x) / (pieces - i + 1), ty = pen.y + (y - pen.y) / (pieces - i + 1);
      if (i == pieces) tx = x, ty = y;
      std::int64_t ex = tx - pen.x, ey = ty - pen.y;
      // An edge of no length is not written, as when a path is closed where the pen already is.
      if (ex == 0 && ey == 0) continue;
      out.Bits(1, 1);
      out.Bits(1, 1);
      if (ex != 0 && ey != 0) {
        // At least 2 bits, because the stored number is the width less 2 and cannot be negative.
        int bits = std::max({SignedBits(ex), SignedBits(ey), 2});
        out.Bits(std::uint32_t(bits - 2), 4);
        out.Bits(1, 1);
        out.Signed(std::int32_t(ex), bits);
        out.Signed(std::int32_t(ey), bits);
      } else {
        std::int64_t d = ex != 0 ? ex : ey;
        int bits = std::max(SignedBits(d), 2);
        out.Bits(std::uint32_t(bits - 2), 4);
        out.Bits(0, 1);
        // A horizontal or vertical edge stores one delta, and this bit says which: 1 for vertical.
        out.Bits(ex == 0, 1);
        out.Signed(std::int32_t(d), bits);
      }
      pen = {tx, ty};
    }
  }

  void Curved(BitWriter& out, Pen& pen, double cx, double cy, double x, double y, int depth = 0) {
    std::int64_t ix = RoundToInteger(x), iy = RoundToInteger(y), icx = RoundToInteger(cx),
                 icy = RoundToInteger(cy);
    // The control is relative to the pen, and the end relative to the control, not the pen. From
    // (0, 0) with control (10, 20) and end (30, 20), the deltas are (10, 20) and (20, 0).
    std::int64_t cdx = icx - pen.x, cdy = icy - pen.y, adx = ix - icx, ady = iy - icy;
    std::int64_t biggest = std::max({std::llabs(cdx), std::llabs(cdy), std::llabs(adx), std::llabs(ady)});
    // Each split halves the deltas, so 200000 fits after two. The depth limit bounds the
    // recursion.
    if (biggest > 65535 && depth < 24) {
      // Split at the middle until every delta fits.
      double px = double(pen.x), py = double(pen.y);
      double ax = (px + cx) / 2, ay = (py + cy) / 2, bx = (cx + x) / 2, by = (cy + y) / 2;
      double mx = (ax + bx) / 2, my = (ay + by) / 2;
      Curved(out, pen, ax, ay, mx, my, depth + 1);
      Curved(out, pen, bx, by, x, y, depth + 1);
      return;
    }
    // With the control on either end the curve is a straight line, which takes a shorter record.
    if ((cdx == 0 && cdy == 0) || (adx == 0 && ady == 0)) {
      Straight(out, pen, ix, iy);
      return;
    }
    int bits = std::max({SignedBits(cdx), SignedBits(cdy), SignedBits(adx), SignedBits(ady), 2});
    out.Bits(1, 1);
    out.Bits(0, 1);
    out.Bits(std::uint32_t(bits - 2), 4);
    out.Signed(std::int32_t(cdx), bits);
    out.Signed(std::int32_t(cdy), bits);
    out.Signed(std::int32_t(adx), bits);
    out.Signed(std::int32_t(ady), bits);
    // The pen keeps the rounded end, as a player does, so the next deltas start from the true
    // position and rounding errors do not add up.
    pen = {ix, iy};
  }

  // A cubic as quadratics, each within the tolerance.
  void Cubic(BitWriter& out, Pen& pen, DRWPoint c1, DRWPoint c2, DRWPoint p, double tolerance) {
    struct Bezier {
      double x[4], y[4];
    };
    // Halves are taken depth first, the left one first: never more than the depth limit and one
    // wait their turn.
    constexpr int kDeepest = 16;
    std::array<std::pair<Bezier, int>, kDeepest + 2> stack;
    std::size_t waiting = 0;
    stack[waiting++] = {{{double(pen.x), c1.x, c2.x, p.x}, {double(pen.y), c1.y, c2.y, p.y}}, 0};
    while (waiting) {
      // A copy, not a reference: the halves pushed below overwrite this slot.
      auto [b, depth] = stack[--waiting];
      double ex = b.x[3] - 3 * b.x[2] + 3 * b.x[1] - b.x[0], ey = b.y[3] - 3 * b.y[2] + 3 * b.y[1] - b.y[0];
      // The greatest distance between the cubic and the quadratic chosen below. Each halving
      // divides it by 8: with ex = 1000 and ey = 0 it is 48.1, then 6.0, 0.75 and 0.09, so a
      // tolerance of 0.5 takes three levels and eight quadratics.
      double error = std::sqrt(3.0) / 36 * std::hypot(ex, ey);
      if (error <= tolerance || depth >= kDeepest) {
        // The mean of the two controls that each end's tangent suggests. For x of 0, 20, 40 and 60
        // it is (180 - 60) / 4 = 30, the middle, as a straight line should give.
        double qx = (3 * (b.x[1] + b.x[2]) - b.x[0] - b.x[3]) / 4,
               qy = (3 * (b.y[1] + b.y[2]) - b.y[0] - b.y[3]) / 4;
        Curved(out, pen, qx, qy, b.x[3], b.y[3]);
        continue;
      }
      Bezier left, right;
      // De Casteljau's halving at the middle, one axis at a time; the halves share the point `m`,
      // so no gap can open between them.
      auto split = [](const double* v, double* l, double* r) {
        double a = (v[0] + v[1]) / 2, bb = (v[1] + v[2]) / 2, c = (v[2] + v[3]) / 2;
        double d = (a + bb) / 2, e = (bb + c) / 2, m = (d + e) / 2;
        l[0] = v[0], l[1] = a, l[2] = d, l[3] = m;
        r[0] = m, r[1] = e, r[2] = c, r[3] = v[3];
      };
      split(b.x, left.x, right.x);
      split(b.y, left.y, right.y);
      // The right half goes in first so that the left comes out first: the edges have to be
      // written in order along the curve, since each starts at the pen.
      stack[waiting++] = {right, depth + 1};
      stack[waiting++] = {left, depth + 1};
    }
  }

  void WriteEdges(BitWriter& out, const PathData& path, std::uint32_t fill, std::uint32_t line, int fillBits,
                  int lineBits) {
    // Each part starts afresh with `first` set, so its first move also selects its styles.
    Pen pen;
    bool first = true;
    // The tolerance is in twips, as the shape's coordinates are.
    double tolerance = std::max(kFinestTolerance, double(movie_.tolerance));
    ForEachSegment(path, [&](std::uint32_t kind, const DRWPoint* p) {
      switch (kind) {
        case kDRWMoveTo: {
          std::int64_t x = RoundToInteger(p[0].x), y = RoundToInteger(p[0].y);
          out.Bits(0, 1);
          std::uint32_t flags = 0x01;  // move to
          // Both fill fields and the line field are set even when the index is 0, because styles
          // stay in force from one part to the next: a part with only a line would otherwise keep
          // the previous part's fill. Later moves in the same part leave the styles alone.
          if (first) flags |= (fillBits ? 0x02 : 0) | (fillBits ? 0x04 : 0) | (lineBits ? 0x08 : 0);
          out.Bits(0, 1);  // no new styles
          out.Bits((flags >> 3) & 1, 1);
          out.Bits((flags >> 2) & 1, 1);
          out.Bits((flags >> 1) & 1, 1);
          out.Bits(1, 1);
          // A move gives its position from the shape's origin, not from the pen, and is never
          // split.
          int bits = std::max(SignedBits(x), SignedBits(y));
          out.Bits(std::uint32_t(bits), 5);
          out.Signed(std::int32_t(x), bits);
          out.Signed(std::int32_t(y), bits);
          if (first) {
            if (fillBits) {
              out.Bits(fill, fillBits);  // fill style 0
              out.Bits(0, fillBits);     // fill style 1
            }
            if (lineBits) out.Bits(line, lineBits);
          }
          first = false;
          pen = {x, y};
          break;
        }
        case kDRWLineTo:
        case kDRWClosePath: Straight(out, pen, RoundToInteger(p[0].x), RoundToInteger(p[0].y)); break;
        case kDRWCurveTo: Cubic(out, pen, p[0], p[1], p[2], tolerance); break;
      }
    });
  }

  const Movie& movie_;
  std::uint32_t nextID_ = 1;
};

}  // namespace

// Blend numbers of the SWF format. Modes without an entry here give 0, and WritePlace then writes
// no blend mode, so they paint as normal.
std::uint32_t MovieBlendMode(std::uint32_t drwMode) {
  switch (drwMode) {
    case kDRWBlendMultiply: return 3;
    case kDRWBlendScreen: return 4;
    case kDRWBlendLighten: return 5;
    case kDRWBlendDarken: return 6;
    case kDRWBlendDifference: return 7;
    case kDRWBlendOverlay: return 13;
    case kDRWBlendHardLight: return 14;
    default: return 0;
  }
}

// Encodes a shape early and frees its parts, to hold less memory while a movie is built. On false
// the shape keeps its parts, and DefineShape encodes it later, where a failure is reported by
// WriteMovie. The movie's tolerance is applied now; changing it afterwards does not affect this
// shape.
bool EncodeShape(const Movie& movie, ShapeCharacter& shape) {
  for (const ShapePart& part : shape.parts)
    if (part.fill && part.fill->bitmap) return false;  // its definition names the bitmap's ID
  try {
    BitWriter body;
    MovieWriter(movie).ShapeBody(body, shape);
    shape.encoded = std::move(body.bytes);
  } catch (const Failure&) {
    return false;
  }
  shape.encoded.shrink_to_fit();
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<ShapePart>().swap(shape.parts);
  return true;
}

ZOVError WriteMovie(Movie& movie, std::vector<std::uint8_t>& out) {
  // Flags left from an earlier run would make Define skip the characters, and the new file would
  // name IDs it does not define.
  for (auto& character : movie.characters) character->written = false;
  try {
    MovieWriter writer(movie);
    std::vector<std::uint8_t> body = writer.Body();
    // The length in the header is that of the uncompressed movie with these eight bytes, not the
    // size of the file: a body of 1000 bytes is written as 1008, F0 03 00 00. It has 32 bits,
    // hence the check.
    std::uint64_t total = body.size() + 8;
    if (total > 0xFFFFFFFFu) return MakeError(zov::ErrorID::kLimitExceeded, "movie larger than 4 GiB");
    // `out` is replaced only here, so an error raised while the body was being built leaves the
    // caller's bytes as they were.
    out = {'C',
           'W',
           'S',
           std::uint8_t(movie.version),
           std::uint8_t(total),
           std::uint8_t(total >> 8),
           std::uint8_t(total >> 16),
           std::uint8_t(total >> 24)};
    if (!ZlibCompress(body, out)) return MakeError(zov::ErrorID::kFailure, "compression failed");
    return nullptr;
  } catch (const Failure& failure) {
    return MakeError(failure.id, failure.message);
  } catch (const std::bad_alloc&) {
    return MakeError(zov::ErrorID::kOutOfMemory, "out of memory");
  }
}

}  // namespace drwlib::swf
