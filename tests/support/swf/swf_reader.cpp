/*
 * Turns the bytes of an SWF movie into a Movie and paints a frame of it with cairo. Read checks
 * the header, inflates the body and hands a bit cursor to the parser, which walks the tags and
 * files each shape, bitmap, clip and button under its character id. Each timeline becomes a list
 * of frames, a frame being a full copy of the display list at that moment. PaintFrame gives one
 * such list to the painter, which follows the ids back through the same tables. A malformed movie
 * ends parsing with an exception that Read turns into an error text and an empty result.
 */
#include "swf_reader.h"

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <set>
#include <stdexcept>

namespace swfreader {

// Counts tags of the movie's own timeline; those inside a clip are not recorded in tagCodes.
std::size_t Movie::Count(std::uint16_t tag) const {
  return std::size_t(std::count(tagCodes.begin(), tagCodes.end(), tag));
}

namespace {

struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A cursor over borrowed bytes, which must outlive it. Bit fields are taken from the highest bit
// down, while whole-byte reads first skip to a byte boundary and are little-endian.
class Bits {
 public:
  Bits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // From the byte 0xB0 (1011 0000), U(3) gives 101 = 5 and a following U(2) gives 10 = 2. A count
  // of 0 gives 0 and reads nothing, which fields with a stored width of 0 depend on.
  std::uint32_t U(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (byte_ >= size_) throw Bad("truncated");
      value = (value << 1) | ((data_[byte_] >> (7 - bit_)) & 1);
      if (++bit_ == 8) bit_ = 0, ++byte_;
    }
    return value;
  }
  // Extends the sign by hand: five bits 11101 are 29, and filling the bits above them with ones
  // gives -3. Widths 0 and 32 are kept away from the shifts, which would be undefined for them.
  std::int32_t S(int count) {
    if (count == 0) return 0;
    std::uint32_t value = U(count);
    if (count < 32 && (value >> (count - 1)) & 1) value |= ~0u << count;
    return std::int32_t(value);
  }
  // A signed number with 16 fraction bits: 98304 reads as 1.5.
  double Fixed(int count) { return S(count) / 65536.0; }
  // Drops what is left of a partly read byte; on a boundary it does nothing, so repeated calls are
  // harmless.
  void Align() {
    if (bit_) bit_ = 0, ++byte_;
  }
  std::uint8_t U8() {
    Align();
    if (byte_ >= size_) throw Bad("truncated");
    return data_[byte_++];
  }
  std::uint16_t U16() {
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. U32 does the same with its halves.
    std::uint16_t lo = U8();
    return std::uint16_t(lo | (U8() << 8));
  }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    return lo | (std::uint32_t(U16()) << 16);
  }
  std::string String() {
    std::string text;
    for (std::uint8_t c; (c = U8()) != 0;) text.push_back(char(c));
    return text;
  }
  std::vector<std::uint8_t> Rest() {
    Align();
    std::vector<std::uint8_t> out(data_ + byte_, data_ + size_);
    byte_ = size_;
    return out;
  }
  std::vector<std::uint8_t> Take(std::size_t n) {
    Align();
    if (byte_ + n > size_) throw Bad("truncated");
    std::vector<std::uint8_t> out(data_ + byte_, data_ + byte_ + n);
    byte_ += n;
    return out;
  }
  // A last byte that is only partly read still counts as unread here.
  bool Done() const { return byte_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, byte_ = 0;
  int bit_ = 0;
};

// Scale and skew are optional and otherwise keep the values Matrix starts with; the translation is
// always present, as plain integers. The closing alignment matters, since the fields after a
// matrix may start with a bit field.
Matrix ReadMatrix(Bits& in) {
  Matrix m;
  if (in.U(1)) {
    int n = int(in.U(5));
    m.a = in.Fixed(n);
    m.d = in.Fixed(n);
  }
  if (in.U(1)) {
    int n = int(in.U(5));
    m.b = in.Fixed(n);
    m.c = in.Fixed(n);
  }
  int n = int(in.U(5));
  m.tx = in.S(n);
  m.ty = in.S(n);
  in.Align();
  return m;
}

// The flag for the add terms comes first, yet the multipliers come first in the data. A multiplier
// has 8 fraction bits, so 128 means 0.5, while add terms are whole colour steps. The alpha term is
// always among those read.
ColorTransform ReadCx(Bits& in) {
  ColorTransform cx;
  bool add = in.U(1), mult = in.U(1);
  int n = int(in.U(4));
  if (mult)
    for (double& v : cx.mult) v = in.S(n) / 256.0;
  if (add)
    for (double& v : cx.add) v = in.S(n);
  in.Align();
  return cx;
}

Color ReadColor(Bits& in, bool alpha) {
  Color c;
  c.r = in.U8();
  c.g = in.U8();
  c.b = in.U8();
  c.a = alpha ? in.U8() : 255;
  return c;
}

// Expected is the upper limit of the output: longer data fails in uncompress, shorter data is
// returned at its real size, so callers that need an exact size compare it themselves. The buffer
// has at least one byte, so zlib always gets a real pointer.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& packed, std::size_t expected) {
  std::vector<std::uint8_t> out(std::max<std::size_t>(expected, 1));
  uLongf size = uLongf(out.size());
  if (uncompress(out.data(), &size, packed.data(), uLong(packed.size())) != Z_OK) throw Bad("bad zlib data");
  out.resize(size);
  return out;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and JPEGExit casts
// that to the whole struct to reach the jump buffer.
struct JPEGError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};
// libjpeg requires error_exit not to return, so this jumps back into DecodeJPEG instead of
// throwing through C code.
void JPEGExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1); }

Bitmap DecodeJPEG(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  JPEGError failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JPEGExit;
  Bitmap bitmap;
  // The direct call returns 0 and decoding goes on; after an error control arrives here again with
  // 1, the decoder is freed and the failure continues as an ordinary exception.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    throw Bad("bad JPEG");
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Reading the header picks a default output format, so the choice of RGB has to come after it
  // and before decompression starts. The row buffer of three bytes a pixel relies on it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  bitmap.width = int(info.output_width);
  bitmap.height = int(info.output_height);
  bitmap.premultipliedARGB.resize(std::size_t(bitmap.width) * bitmap.height);
  std::vector<std::uint8_t> row(std::size_t(bitmap.width) * 3);
  while (info.output_scanline < info.output_height) {
    // The row number is taken before the read, because jpeg_read_scanlines advances
    // output_scanline.
    int y = int(info.output_scanline);
    JSAMPROW rows = row.data();
    jpeg_read_scanlines(&info, &rows, 1);
    for (int x = 0; x < bitmap.width; ++x)
      bitmap.premultipliedARGB[std::size_t(y) * bitmap.width + x] =
          0xFF000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return bitmap;
}

// Fills the Movie it was given. One parser handles the main timeline and the clips nested in it,
// so they share a single set of defined ids.
class Parser {
 public:
  explicit Parser(Movie& movie) : movie_(movie) {}

  // Replays one timeline. The display map holds what is on stage, by depth, and tag 1 stores a
  // copy of it as a frame; later placements and removals therefore leave earlier frames alone, and
  // what is not removed carries on into the next frame.
  void Tags(Bits& in, Timeline* timeline, bool top) {
    std::map<std::uint16_t, Place> display;
    bool first = true;
    while (!in.Done()) {
      std::uint16_t header = in.U16();
      // The upper ten bits are the code and the lower six the length: 0x0685 is tag 26 with 5
      // bytes. A length of 63 announces the real one in the next 32 bits.
      std::uint16_t code = header >> 6;
      std::uint32_t length = header & 0x3F;
      if (length == 0x3F) length = in.U32();
      // Each tag is read from a copy of just its own bytes, so a reader cannot run on into the
      // next tag, and bytes it leaves unread are skipped.
      std::vector<std::uint8_t> body = in.Take(length);
      if (top) {
        movie_.tagCodes.push_back(code);
        if (first && code != 69) throw Bad("the first tag is not the file attributes");
      }
      first = false;
      Bits tag(body.data(), body.size());
      switch (code) {
        // The end tag stops the timeline even if bytes follow it. The main timeline must have one;
        // a clip may also simply run out of bytes.
        case 0: return;
        case 1: timeline->frames.push_back(display); break;
        case 26:
        case 70: PlaceObject(tag, code == 70, display); break;
        case 28: display.erase(tag.U16()); break;
        default:
          // A clip may hold placements, removals, frames and its end, but no definitions.
          if (!top) throw Bad("tag " + std::to_string(code) + " inside a movie clip");
          Definition(code, tag);
      }
    }
    if (top) throw Bad("no end tag");
  }

 private:
  // Ids of every kind of character share one number space, so a shape and a bitmap cannot have the
  // same one.
  void Defines(std::uint16_t id) {
    if (!defined_.insert(id).second) throw Bad("character " + std::to_string(id) + " defined twice");
  }
  // Demanding the definition first also keeps nesting finite: a clip or button is defined after
  // its contents are read, so it cannot contain itself, directly or through another.
  void Uses(std::uint16_t id) {
    if (!defined_.count(id)) throw Bad("character " + std::to_string(id) + " used before it is defined");
  }

  // The flag bits say which fields follow, and the fields must be read in this order because each
  // starts where the previous one ended. Values with no use here are read just to get past them.
  void PlaceObject(Bits& in, bool third, std::map<std::uint16_t, Place>& display) {
    std::uint8_t flags = in.U8(), flags2 = third ? in.U8() : 0;
    std::uint16_t depth = in.U16();
    if (third && (flags2 & 0x08)) in.String();
    Place place;
    bool move = flags & 0x01;
    // A move starts from what is at the depth, so fields missing from the tag keep their values: a
    // tag with a new matrix alone leaves character, name and colours as they were. Without the
    // move flag the depth must be empty.
    if (move) {
      auto found = display.find(depth);
      if (found != display.end()) place = found->second;
    } else if (display.count(depth)) {
      throw Bad("depth " + std::to_string(depth) + " placed twice");
    }
    place.depth = depth;
    if (flags & 0x02) {
      place.character = in.U16();
      Uses(place.character);
    }
    if (flags & 0x04) place.matrix = ReadMatrix(in);
    if (flags & 0x08) place.cx = ReadCx(in);
    if (flags & 0x10) in.U16();
    if (flags & 0x20) place.name = in.String();
    if (flags & 0x40) place.clipDepth = in.U16();
    // Filters lie before the blend mode and have no reader here, so the fields after them could
    // not be found; parsing stops instead.
    if (third && (flags2 & 0x01)) throw Bad("filters are not read");
    if (third && (flags2 & 0x02)) place.blendMode = in.U8();
    // Catches a move at an empty depth that names no character, since nothing could be inherited
    // there.
    if (!place.character) throw Bad("a placement without a character");
    display[depth] = place;
  }

  std::vector<Fill> Fills(Bits& in, int shapeVersion) {
    std::uint32_t count = in.U8();
    // In version 1 shapes 255 is a count like any other; from version 2 on it means that a 16-bit
    // count follows.
    if (count == 0xFF && shapeVersion >= 2) count = in.U16();
    std::vector<Fill> fills(count);
    for (Fill& fill : fills) {
      fill.type = in.U8();
      if (fill.type == 0x00) {
        fill.color = ReadColor(in, shapeVersion >= 3);
      } else if (fill.type == 0x10 || fill.type == 0x12 || fill.type == 0x13) {
        fill.matrix = ReadMatrix(in);
        // The matrix ended on a byte boundary, so these two fields share one byte: the upper half
        // is dropped and the lower half is the number of stops.
        in.U(4);
        int n = int(in.U(4));
        for (int i = 0; i < n; ++i) {
          std::uint8_t ratio = in.U8();
          fill.stops.emplace_back(ratio, ReadColor(in, shapeVersion >= 3));
        }
        // A signed number with 8 fraction bits: 0xFF80 is -128, which gives -0.5.
        if (fill.type == 0x13) fill.focal = std::int16_t(in.U16()) / 256.0;
      } else if (fill.type >= 0x40 && fill.type <= 0x43) {
        fill.bitmap = in.U16();
        // 0xFFFF stands for no bitmap and is exempt from the check; the painter later finds no
        // such bitmap and fills with red.
        if (fill.bitmap != 0xFFFF) Uses(fill.bitmap);
        fill.matrix = ReadMatrix(in);
      } else {
        throw Bad("unknown fill type");
      }
    }
    return fills;
  }

  std::vector<Line> Lines(Bits& in, int shapeVersion) {
    std::uint32_t count = in.U8();
    if (count == 0xFF) count = in.U16();
    std::vector<Line> lines(count);
    for (Line& line : lines) {
      line.width = in.U16();
      if (shapeVersion == 4) {
        line.startCap = std::uint8_t(in.U(2));
        line.join = std::uint8_t(in.U(2));
        bool hasFill = in.U(1);
        // Nine bits are passed over. With the caps, the join and the fill flag they make up
        // exactly 16 bits, so the next field begins on a whole byte.
        in.U(1), in.U(1), in.U(1), in.U(5), in.U(1);
        line.endCap = std::uint8_t(in.U(2));
        // The limit is in the file for join 2 alone; reading it for another join would shift
        // everything after it.
        if (line.join == 2) line.miterLimit = in.U16() / 256.0;
        if (hasFill) {
          std::vector<Fill> fill = FillOne(in);
          line.color = fill.empty() ? Color{} : fill[0].color;
        } else {
          line.color = ReadColor(in, true);
        }
      } else {
        line.color = ReadColor(in, shapeVersion >= 3);
      }
    }
    return lines;
  }

  std::vector<Fill> FillOne(Bits& in) {
    // A line's fill style: read one entry as a fill array of one.
    std::vector<std::uint8_t> single;
    Fill fill;
    fill.type = in.U8();
    if (fill.type != 0) throw Bad("only solid line fills are read");
    fill.color = ReadColor(in, true);
    return {fill};
  }

  // Follows a pen through the shape records and stores each edge with absolute ends and the styles
  // in force when it was drawn. Style numbers start at 1 and 0 means none. The bounds are read
  // past, not kept.
  void DefineShape(Bits& in, int shapeVersion) {
    std::uint16_t id = in.U16();
    Defines(id);
    ReadRect(in);
    Shape shape;
    if (shapeVersion == 4) {
      ReadRect(in);
      std::uint8_t flags = in.U8();
      shape.nonZero = flags & 0x04;
    }
    ShapeLayer layer;
    layer.fills = Fills(in, shapeVersion);
    layer.lines = Lines(in, shapeVersion);
    int fillBits = int(in.U(4)), lineBits = int(in.U(4));
    double x = 0, y = 0;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    for (;;) {
      if (in.U(1) == 0) {
        // A record whose first bit is 0 changes pen or styles, and five zero flags end the shape.
        // The flagged fields follow in the order tested here.
        std::uint32_t flags = in.U(5);
        if (flags == 0) break;
        if (flags & 0x01) {
          int n = int(in.U(5));
          // The pen moves to a position measured from the shape's origin, not from where it was;
          // edges, by contrast, are relative.
          x = in.S(n);
          y = in.S(n);
        }
        if (flags & 0x02) fill0 = in.U(fillBits);
        if (flags & 0x04) fill1 = in.U(fillBits);
        if (flags & 0x08) line = in.U(lineBits);
        if (flags & 0x10) {
          // New style lists restart the numbering at 1 and bring their own index widths. The edges
          // so far are therefore closed off in a layer with the lists they refer to.
          shape.layers.push_back(std::move(layer));
          layer = {};
          layer.fills = Fills(in, shapeVersion);
          layer.lines = Lines(in, shapeVersion);
          fillBits = int(in.U(4));
          lineBits = int(in.U(4));
          fill0 = fill1 = line = 0;
        }
        continue;
      }
      Edge edge{x, y, 0, 0, 0, 0, false, fill0, fill1, line};
      if (in.U(1)) {
        // The width is stored less two: a stored 3 means five bits for each delta.
        int n = int(in.U(4)) + 2;
        double dx = 0, dy = 0;
        if (in.U(1)) {
          dx = in.S(n);
          dy = in.S(n);
        } else if (in.U(1)) {
          dy = in.S(n);
        } else {
          dx = in.S(n);
        }
        edge.x1 = x + dx;
        edge.y1 = y + dy;
      } else {
        int n = int(in.U(4)) + 2;
        edge.curved = true;
        // The control point is relative to the start and the end is relative to the control point:
        // from x 100, deltas of 20 and 30 give a control at 120 and an end at 150.
        edge.cx = x + in.S(n);
        edge.cy = y + in.S(n);
        edge.x1 = edge.cx + in.S(n);
        edge.y1 = edge.cy + in.S(n);
      }
      // Style n is element n - 1 of its list, so a number equal to the list's size is still valid.
      if (fill0 > layer.fills.size() || fill1 > layer.fills.size() || line > layer.lines.size())
        throw Bad("an edge names a missing style");
      x = edge.x1;
      y = edge.y1;
      layer.edges.push_back(edge);
    }
    shape.layers.push_back(std::move(layer));
    movie_.shapes[id] = std::move(shape);
  }

  void ReadRect(Bits& in) {
    int n = int(in.U(5));
    for (int i = 0; i < 4; ++i) in.S(n);
    in.Align();
  }

  // Files one definition in the Movie. Codes without a case are ignored, which does no harm
  // because Tags has already taken the tag's whole body.
  void Definition(std::uint16_t code, Bits& in) {
    switch (code) {
      case 69: {
        std::uint32_t flags = in.U32();
        movie_.as3 = flags & 0x08;
        movie_.network = flags & 0x01;
        break;
      }
      case 9: movie_.background = ReadColor(in, false); break;
      case 2: DefineShape(in, 1); break;
      case 22: DefineShape(in, 2); break;
      case 32: DefineShape(in, 3); break;
      case 83: DefineShape(in, 4); break;
      case 20:
      case 36: {
        std::uint16_t id = in.U16();
        Defines(id);
        std::uint8_t format = in.U8();
        Bitmap bitmap;
        bitmap.width = in.U16();
        bitmap.height = in.U16();
        if (format != 5) throw Bad("only 32-bit lossless bitmaps are read");
        // Each pixel is four bytes with the first one ahead of red. Data too long for the stated
        // size fails in Inflate, and data too short fails in the next check.
        std::vector<std::uint8_t> pixels = Inflate(in.Rest(), std::size_t(bitmap.width) * bitmap.height * 4);
        if (pixels.size() < std::size_t(bitmap.width) * bitmap.height * 4) throw Bad("short bitmap");
        for (std::size_t i = 0; i < std::size_t(bitmap.width) * bitmap.height; ++i) {
          // For tag 20 the first byte is ignored and the pixel is opaque, so the test below can
          // fail for tag 36 alone. Colours above their alpha would break the premultiplied form
          // cairo expects.
          std::uint32_t a = code == 36 ? pixels[i * 4] : 255;
          std::uint32_t r = pixels[i * 4 + 1], g = pixels[i * 4 + 2], b = pixels[i * 4 + 3];
          if (r > a || g > a || b > a) throw Bad("lossless alpha pixels are not premultiplied");
          bitmap.premultipliedARGB.push_back((a << 24) | (r << 16) | (g << 8) | b);
        }
        movie_.bitmaps[id] = std::move(bitmap);
        break;
      }
      case 21:
      case 35: {
        std::uint16_t id = in.U16();
        Defines(id);
        std::vector<std::uint8_t> jpeg, alpha;
        if (code == 35) {
          std::uint32_t size = in.U32();
          jpeg = in.Take(size);
          alpha = in.Rest();
        } else {
          jpeg = in.Rest();
        }
        Bitmap bitmap = DecodeJPEG(jpeg);
        if (code == 35) {
          std::vector<std::uint8_t> alphas = Inflate(alpha, std::size_t(bitmap.width) * bitmap.height);
          // Pixels beyond the end of a short alpha plane stay opaque, as the JPEG left them.
          for (std::size_t i = 0; i < bitmap.premultipliedARGB.size() && i < alphas.size(); ++i) {
            // The colours are premultiplied already; a player clamps them to their alpha.
            std::uint32_t p = bitmap.premultipliedARGB[i], a = alphas[i];
            auto pre = [&](std::uint32_t c) { return std::min(c, a); };
            bitmap.premultipliedARGB[i] =
                (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
          }
        }
        movie_.bitmaps[id] = std::move(bitmap);
        break;
      }
      case 39: {
        std::uint16_t id = in.U16();
        in.U16();
        Timeline timeline;
        std::vector<std::uint8_t> rest = in.Rest();
        Bits inner(rest.data(), rest.size());
        Tags(inner, &timeline, false);
        // Defined after its contents, so a clip that places itself fails as used before it is
        // defined.
        Defines(id);
        movie_.sprites[id] = std::move(timeline);
        break;
      }
      case 34: {
        std::uint16_t id = in.U16();
        in.U8();
        in.U16();
        Button button;
        for (;;) {
          // Records run until a zero flag byte. One record can serve several states, as 0x03 does
          // for up and over, and a later record for the same state replaces the earlier one.
          // Placement and colours are read past.
          std::uint8_t flags = in.U8();
          if (flags == 0) break;
          std::uint16_t character = in.U16();
          Uses(character);
          in.U16();
          ReadMatrix(in);
          ReadCx(in);
          if (flags & 0x10) throw Bad("button filters are not read");
          if (flags & 0x20) in.U8();
          if (flags & 0x01) button.up = character;
          if (flags & 0x02) button.over = character;
          if (flags & 0x04) button.down = character;
          if (flags & 0x08) button.hit = character;
        }
        Defines(id);
        movie_.buttons[id] = button;
        break;
      }
      case 76: {
        std::uint16_t count = in.U16();
        for (std::uint16_t i = 0; i < count; ++i) {
          std::uint16_t id = in.U16();
          // Id 0 stands for the movie itself and not for a defined character, so it is not looked
          // up.
          if (id) Uses(id);
          movie_.symbols.emplace_back(id, in.String());
        }
        break;
      }
      case 82: {
        in.U32();
        in.String();
        movie_.abcs.push_back(in.Rest());
        break;
      }
      case 87: {
        std::uint16_t id = in.U16();
        Defines(id);
        in.U32();
        movie_.binaries[id] = in.Rest();
        break;
      }
      default: break;
    }
  }

  Movie& movie_;
  std::set<std::uint16_t> defined_;
};

// Painting.

ColorTransform Compose(const ColorTransform& outer, const ColorTransform& inner) {
  // inner first, then outer
  ColorTransform out;
  // With inner 0.5 and +10, outer 0.5 and +20, the value 100 becomes 60 and then 50; composed, it
  // is 100 * 0.25 + 25, again 50. The inner add must be scaled by the outer multiplier for this to
  // hold.
  for (int i = 0; i < 4; ++i) {
    out.mult[i] = inner.mult[i] * outer.mult[i];
    out.add[i] = inner.add[i] * outer.mult[i] + outer.add[i];
  }
  return out;
}

// Works on colours that are not premultiplied. Results are rounded and held to a byte, so 200 *
// 1.5 gives 255 and does not wrap round.
Color Apply(const ColorTransform& cx, Color c) {
  double v[4] = {double(c.r), double(c.g), double(c.b), double(c.a)};
  std::uint8_t out[4];
  for (int i = 0; i < 4; ++i)
    out[i] = std::uint8_t(std::clamp(std::lround(v[i] * cx.mult[i] + cx.add[i]), 0L, 255L));
  return {out[0], out[1], out[2], out[3]};
}

// Blend modes without a case, plain layers among them, are painted with the ordinary OVER.
cairo_operator_t Operator(std::uint8_t blend) {
  switch (blend) {
    case 3: return CAIRO_OPERATOR_MULTIPLY;
    case 4: return CAIRO_OPERATOR_SCREEN;
    case 5: return CAIRO_OPERATOR_LIGHTEN;
    case 6: return CAIRO_OPERATOR_DARKEN;
    case 7: return CAIRO_OPERATOR_DIFFERENCE;
    case 8: return CAIRO_OPERATOR_ADD;
    case 11: return CAIRO_OPERATOR_DEST_IN;
    case 13: return CAIRO_OPERATOR_OVERLAY;
    case 14: return CAIRO_OPERATOR_HARD_LIGHT;
    default: return CAIRO_OPERATOR_OVER;
  }
}

// The field order is cairo's own: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t ToCairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// Paints through a borrowed cairo context. Each placement is wrapped in a save and restore, so its
// matrix, operator and source do not reach its siblings.
class Painter {
 public:
  Painter(const Movie& movie, cairo_t* cr) : movie_(movie), cr_(cr) {}

  // The map runs from the lowest depth up, so higher depths are painted over lower ones. Colour
  // transforms arrive already composed from the parents, and the level stops very deep nesting.
  void DisplayList(const std::map<std::uint16_t, Place>& list, const ColorTransform& cx, int level) {
    if (level > 64) return;
    for (auto it = list.begin(); it != list.end();) {
      const Place& place = it->second;
      if (place.clipDepth) {
        // A clip layer: its shape masks the depths above it up to its clip depth.
        cairo_save(cr_);
        // The inner save covers just the mask's matrix. Cairo keeps the current path outside the
        // saved state, so the outline survives the restore, while the masked items are drawn
        // without the mask's matrix. The outer restore then lifts the clip.
        cairo_save(cr_);
        cairo_matrix_t m = ToCairo(place.matrix);
        cairo_transform(cr_, &m);
        cairo_new_path(cr_);
        ClipPath(place.character, level);
        cairo_restore(cr_);
        cairo_clip(cr_);
        std::map<std::uint16_t, Place> masked;
        // A mask at depth 3 with clip depth 7 covers depths 4 to 7, and 8 is drawn unmasked. The
        // loop has moved the iterator on already, hence the continue without another step. Masks
        // inside the range are handled by the recursive call.
        for (++it; it != list.end() && it->first <= place.clipDepth; ++it) masked.insert(*it);
        DisplayList(masked, cx, level + 1);
        cairo_restore(cr_);
        continue;
      }
      Draw(place, cx, level);
      ++it;
    }
  }

 private:
  void Draw(const Place& place, const ColorTransform& outer, int level) {
    ColorTransform cx = Compose(outer, place.cx);
    cairo_save(cr_);
    cairo_matrix_t m = ToCairo(place.matrix);
    cairo_transform(cr_, &m);
    // A clip is composed as one picture only under a blend mode ("layer" among them); otherwise
    // each of its children takes the alpha on its own, as in a player.
    bool group = place.blendMode > 1;
    if (group) cairo_push_group(cr_);
    ColorTransform inner = cx;
    double alpha = 1;
    // The alpha multiplier is taken out of the children's transform and applied once to the
    // finished group; left in both places, 0.5 would act as 0.25.
    if (group) {
      alpha = std::clamp(cx.mult[3], 0.0, 1.0);
      inner.mult[3] = 1;
    }
    Character(place.character, inner, level);
    if (group) {
      cairo_pop_group_to_source(cr_);
      // Set after the group is popped, so the mode governs how the finished picture meets the
      // backdrop and not how the children are painted over one another.
      cairo_set_operator(cr_, Operator(place.blendMode));
      cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
  }

  // A clip shows its first frame whichever frame of the movie is painted, and a button shows its
  // up state. An id found in none of the three tables paints nothing.
  void Character(std::uint16_t id, const ColorTransform& cx, int level) {
    if (auto shape = movie_.shapes.find(id); shape != movie_.shapes.end())
      return PaintShape(shape->second, cx);
    if (auto sprite = movie_.sprites.find(id); sprite != movie_.sprites.end()) {
      if (!sprite->second.frames.empty()) DisplayList(sprite->second.frames.front(), cx, level + 1);
      return;
    }
    if (auto button = movie_.buttons.find(id); button != movie_.buttons.end())
      if (button->second.up) Character(button->second.up, cx, level + 1);
  }

  // Collects outlines in the current path and paints nothing, so colours and strokes have no part
  // in a mask. The children of a clip all add to one path; cairo transforms points as they are
  // added, so restoring the matrix does not move them.
  void ClipPath(std::uint16_t id, int level) {
    if (auto shape = movie_.shapes.find(id); shape != movie_.shapes.end()) {
      for (const ShapeLayer& layer : shape->second.layers)
        for (std::uint32_t style = 1; style <= layer.fills.size(); ++style) AddLoops(layer, style);
      cairo_set_fill_rule(cr_, shape->second.nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      return;
    }
    if (auto sprite = movie_.sprites.find(id); sprite != movie_.sprites.end() && level < 64)
      if (!sprite->second.frames.empty())
        for (const auto& [depth, place] : sprite->second.frames.front()) {
          cairo_save(cr_);
          cairo_matrix_t m = ToCairo(place.matrix);
          cairo_transform(cr_, &m);
          ClipPath(place.character, level + 1);
          cairo_restore(cr_);
        }
  }

  // The edges of one fill style as closed loops, each edge oriented with the style on its left.
  void AddLoops(const ShapeLayer& layer, std::uint32_t style) {
    // An edge with the style as fill0 is kept and one with it as fill1 is turned round, so
    // (0,0)-(100,0) becomes (100,0)-(0,0). Ends then meet starts all the way round the area.
    std::vector<Edge> edges;
    for (const Edge& e : layer.edges) {
      if (e.fill0 == style) edges.push_back(e);
      if (e.fill1 == style)
        edges.push_back({e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curved, e.fill0, e.fill1, e.line});
    }
    std::vector<bool> used(edges.size());
    for (std::size_t start = 0; start < edges.size(); ++start) {
      if (used[start]) continue;
      std::size_t at = start;
      cairo_move_to(cr_, edges[at].x0, edges[at].y0);
      for (;;) {
        used[at] = true;
        const Edge& e = edges[at];
        if (e.curved) {
          double x0 = e.x0, y0 = e.y0;
          // Cairo has cubic curves only. The equivalent controls lie two thirds of the way from
          // each end to the quadratic one: for 0, 30, 90 they are 20 and 50.
          cairo_curve_to(cr_, x0 + 2 * (e.cx - x0) / 3, y0 + 2 * (e.cy - y0) / 3,
                         e.x1 + 2 * (e.cx - e.x1) / 3, e.y1 + 2 * (e.cy - e.y1) / 3, e.x1, e.y1);
        } else {
          cairo_line_to(cr_, e.x1, e.y1);
        }
        // The next edge starts where this one ends; the one right after it in the file first.
        std::size_t next = edges.size();
        // Exact comparison of doubles works because coordinates are sums of integers. The size of
        // the list serves as the mark for no successor found.
        if (at + 1 < edges.size() && !used[at + 1] && edges[at + 1].x0 == e.x1 && edges[at + 1].y0 == e.y1)
          next = at + 1;
        for (std::size_t k = 0; k < edges.size() && next == edges.size(); ++k)
          if (!used[k] && edges[k].x0 == e.x1 && edges[k].y0 == e.y1) next = k;
        if (next == edges.size()) break;
        at = next;
      }
      // Closes a chain that did not return to its start with a straight line; every edge ends up
      // in exactly one chain.
      cairo_close_path(cr_);
    }
  }

  // Returns a new pattern that the caller must destroy.
  cairo_pattern_t* Pattern(const Fill& fill, const ColorTransform& cx) {
    if (fill.type == 0x00) {
      Color c = Apply(cx, fill.color);
      return cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    }
    if (fill.type == 0x10 || fill.type == 0x12 || fill.type == 0x13) {
      // Gradients are defined on a fixed square from -16384 to 16384, which the fill's matrix
      // places in the shape. A focal value of 0.5 puts the inner point at 8192.
      cairo_pattern_t* pattern = fill.type == 0x10
                                     ? cairo_pattern_create_linear(-16384, 0, 16384, 0)
                                     : cairo_pattern_create_radial(fill.focal * 16384, 0, 0, 0, 0, 16384);
      for (const auto& [ratio, color] : fill.stops) {
        Color c = Apply(cx, color);
        cairo_pattern_add_color_stop_rgba(pattern, ratio / 255.0, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                          c.a / 255.0);
      }
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      cairo_matrix_t m = ToCairo(fill.matrix);
      // A cairo pattern matrix leads from the shape to the pattern, the opposite way to the
      // fill's, hence the inverse. A matrix that has none is replaced by the identity, because
      // cairo requires an invertible one.
      if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_identity(&m);
      cairo_pattern_set_matrix(pattern, &m);
      return pattern;
    }
    auto found = movie_.bitmaps.find(fill.bitmap);
    if (found == movie_.bitmaps.end()) return cairo_pattern_create_rgba(1, 0, 0, 1);
    const Bitmap& bitmap = found->second;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y)
      for (int x = 0; x < bitmap.width; ++x) {
        std::uint32_t p = bitmap.premultipliedARGB[std::size_t(y) * bitmap.width + x];
        // The pixels are premultiplied, so colour channels are scaled by the alpha multiplier
        // along with alpha itself: 128 at 0.5 becomes 64 in each.
        double a = cx.mult[3];
        auto channel = [&](int shift) {
          return std::uint32_t(std::clamp(((p >> shift) & 0xFF) * a, 0.0, 255.0));
        };
        reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride)[x] =
            (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
      }
    // Cairo has to be told that the pixels were written directly. The pattern then holds its own
    // reference, so the surface can be released at once.
    cairo_surface_mark_dirty(surface);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    // 0x40 and 0x42 tile the bitmap, the other two extend its edge pixels; 0x42 and 0x43 are drawn
    // without smoothing.
    bool repeat = fill.type == 0x40 || fill.type == 0x42;
    cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, fill.type >= 0x42 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_matrix_t m = ToCairo(fill.matrix);
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_identity(&m);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
  }

  // Within a layer the fills come first and the strokes on top, and a later layer covers an
  // earlier one.
  void PaintShape(const Shape& shape, const ColorTransform& cx) {
    for (const ShapeLayer& layer : shape.layers) {
      for (std::uint32_t style = 1; style <= layer.fills.size(); ++style) {
        cairo_new_path(cr_);
        AddLoops(layer, style);
        cairo_set_fill_rule(cr_, shape.nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_pattern_t* pattern = Pattern(layer.fills[style - 1], cx);
        cairo_set_source(cr_, pattern);
        // The context keeps its own reference to the source, so the pattern may be released before
        // the fill.
        cairo_pattern_destroy(pattern);
        cairo_fill(cr_);
      }
      for (std::uint32_t style = 1; style <= layer.lines.size(); ++style) {
        const Line& line = layer.lines[style - 1];
        cairo_new_path(cr_);
        // NaN is unequal to everything, so the first edge always starts a new subpath. After that
        // a move is made only where an edge does not continue the last one; connected edges thus
        // get joins and not caps.
        double lastX = NAN, lastY = NAN;
        for (const Edge& e : layer.edges) {
          if (e.line != style) continue;
          if (e.x0 != lastX || e.y0 != lastY) cairo_move_to(cr_, e.x0, e.y0);
          if (e.curved)
            cairo_curve_to(cr_, e.x0 + 2 * (e.cx - e.x0) / 3, e.y0 + 2 * (e.cy - e.y0) / 3,
                           e.x1 + 2 * (e.cx - e.x1) / 3, e.y1 + 2 * (e.cy - e.y1) / 3, e.x1, e.y1);
          else
            cairo_line_to(cr_, e.x1, e.y1);
          lastX = e.x1;
          lastY = e.y1;
        }
        Color c = Apply(cx, line.color);
        cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        // A width of 0 would draw nothing in cairo, so strokes are at least one unit wide.
        cairo_set_line_width(cr_, std::max(line.width, 1.0));
        cairo_set_line_cap(cr_, line.startCap == 0   ? CAIRO_LINE_CAP_ROUND
                                : line.startCap == 2 ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, line.join == 0   ? CAIRO_LINE_JOIN_ROUND
                                 : line.join == 1 ? CAIRO_LINE_JOIN_BEVEL
                                                  : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr_, line.miterLimit);
        cairo_stroke(cr_);
      }
    }
  }

  const Movie& movie_;
  cairo_t* cr_;
};

}  // namespace

// The error pointer may be null, and the text is written on failure only.
std::optional<Movie> Read(std::span<const std::uint8_t> bytes, std::string* error) {
  try {
    if (bytes.size() < 8) throw Bad("shorter than a header");
    Movie movie;
    if (bytes[1] != 'W' || bytes[2] != 'S' || (bytes[0] != 'C' && bytes[0] != 'F'))
      throw Bad("not an SWF movie");
    movie.compressed = bytes[0] == 'C';
    movie.version = bytes[3];
    // The length counts the unpacked movie together with its 8 header bytes, which are never
    // compressed: 1000 means a body of 992.
    std::uint32_t length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (std::uint32_t(bytes[7]) << 24);
    std::vector<std::uint8_t> body(bytes.begin() + 8, bytes.end());
    if (movie.compressed) body = Inflate(body, length - 8);
    if (body.size() != length - 8) throw Bad("the header's length is wrong");
    Bits in(body.data(), body.size());
    int n = int(in.U(5));
    // The sides are stored as left, right, top, bottom; separate declarators are evaluated in
    // order, so the reads follow the file. Sizes are in twentieths of a pixel: 11000 is 550
    // pixels.
    std::int32_t x0 = in.S(n), x1 = in.S(n), y0 = in.S(n), y1 = in.S(n);
    movie.width = (x1 - x0) / 20.0;
    movie.height = (y1 - y0) / 20.0;
    in.Align();
    movie.rate = in.U16() / 256.0;
    movie.frameCount = in.U16();
    Parser(movie).Tags(in, &movie.main, true);
    if (movie.main.frames.size() != movie.frameCount) throw Bad("the frame count is wrong");
    return movie;
  } catch (const Bad& bad) {
    if (error) *error = bad.what();
    return std::nullopt;
  }
}

// The caller owns the returned surface. A frame past the end gives a picture of the background
// alone.
cairo_surface_t* PaintFrame(const Movie& movie, std::size_t frame, double scale) {
  int width = int(std::ceil(movie.width * scale)), height = int(std::ceil(movie.height * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, movie.background.r / 255.0, movie.background.g / 255.0,
                       movie.background.b / 255.0);
  cairo_paint(cr);
  // Movie coordinates are twentieths of a pixel, so at scale 2 one unit covers 0.1 pixel.
  cairo_scale(cr, scale / 20, scale / 20);
  if (frame < movie.main.frames.size()) Painter(movie, cr).DisplayList(movie.main.frames[frame], {}, 0);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace swfreader
