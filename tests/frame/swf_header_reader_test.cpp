/*
 * Checks ReadSWFInfo against SWF files built in memory. The builders work from the inside out:
 * Rect and Tag make records, Body lines up the stage, rate, frame count and tags, Pack puts the
 * eight-byte file header in front and deflates the body if asked, and Movie joins Body and Pack.
 * Read returns nothing on failure; the test of tags calls the reader directly, because it also
 * checks what a failed read leaves in the info. The tests that damage a file rely on this layout
 * for their offsets.
 */
#include "swf_header_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "lumapage/runtime_names.h"

namespace lumapage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes bit fields most significant bit first, as the RECT record holds them.
class BitWriter {
 public:
  // Writes the low count bits of value, highest first, so a negative number goes out in two's
  // complement cut to that width. A count of 0 writes nothing. Put(15, 5) leaves 01111000, or
  // 0x78, in a new byte.
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      // used_ is the number of bits taken in the last byte; 0 means that a new byte has to be
      // started.
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_.back() |= std::uint8_t(0x80 >> used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // Unused low bits of the last byte remain zero, which pads the record to a whole byte. used_ is
  // not reset, so a writer serves for one record.
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
  int used_ = 0;
};

// The width itself is stored in five bits, so nbits can be at most 31. Both x values come before
// the y values.
Bytes Rect(int nbits, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  BitWriter bits;
  bits.Put(std::uint32_t(nbits), 5);
  for (std::int32_t field : {xMin, xMax, yMin, yMax}) bits.Put(std::uint32_t(field), nbits);
  return bits.Take();
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }
// Numbers outside the bit fields are stored low byte first.
void AppendU16(Bytes& to, std::uint16_t value) {
  Append(to, {std::uint8_t(value), std::uint8_t(value >> 8)});
}
void AppendU32(Bytes& to, std::uint32_t value) {
  AppendU16(to, std::uint16_t(value));
  AppendU16(to, std::uint16_t(value >> 16));
}

// The code takes the upper ten bits of the header and the length the lower six. A length field of
// 0x3F announces a 32-bit length after it, so a body of exactly 63 bytes already needs the long
// form. Code 82 with 300 bytes gives 0x14BF, then 300.
Bytes Tag(std::uint16_t code, const Bytes& body) {
  Bytes tag;
  if (body.size() < 0x3F) {
    AppendU16(tag, std::uint16_t(code << 6 | body.size()));
  } else {
    AppendU16(tag, std::uint16_t(code << 6 | 0x3F));
    AppendU32(tag, std::uint32_t(body.size()));
  }
  Append(tag, body);
  return tag;
}

// The table has a single entry: the count 1, the character number, and the name with its closing
// zero.
Bytes SymbolClass(std::uint16_t character, const std::string& name) {
  Bytes body;
  AppendU16(body, 1);
  AppendU16(body, character);
  body.insert(body.end(), name.begin(), name.end());
  body.push_back(0);
  return Tag(76, body);
}

const Bytes kEnd = Tag(0, {});
// Twenty units make a point: 11000 / 20 = 550. The record takes 5 + 4 * 15 = 65 bits, hence nine
// bytes.
const Bytes kStage = Rect(15, 0, 11000, 0, 8000);  // 550 x 400 points

// The body of a movie: the header after the rectangle (24 frames a second, one frame), then the tags.
Bytes Body(const std::vector<Bytes>& tags, const Bytes& rect = kStage) {
  Bytes body = rect;
  // The frame rate has its fraction in the first byte and the whole number in the second: 0x18 is
  // 24.
  Append(body, {0x00, 0x18});
  AppendU16(body, 1);
  for (const Bytes& tag : tags) Append(body, tag);
  return body;
}

// The file: signature, version and length, then the body, deflated when compressed.
Bytes Pack(bool compressed, const Bytes& body) {
  Bytes file{std::uint8_t(compressed ? 'C' : 'F'), 'W', 'S', 10};
  // The length is that of the file before compression, header included, also when the body is
  // deflated.
  AppendU32(file, std::uint32_t(8 + body.size()));
  if (!compressed) {
    Append(file, body);
    return file;
  }
  // compressBound gives an upper limit for the buffer; compress then sets size to the bytes really
  // used, and the rest is cut off.
  uLongf size = compressBound(uLong(body.size()));
  Bytes deflated(size);
  EXPECT_EQ(compress(deflated.data(), &size, body.data(), uLong(body.size())), Z_OK);
  deflated.resize(size);
  Append(file, deflated);
  return file;
}

Bytes Movie(bool compressed, const std::vector<Bytes>& tags, const Bytes& rect = kStage) {
  return Pack(compressed, Body(tags, rect));
}

std::optional<SWFFileInfo> Read(const Bytes& file) {
  Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(file.data(), file.size());
  SWFFileInfo info;
  if (!ReadSWFInfo(stream.get(), info)) return std::nullopt;
  return info;
}

TEST(SWFHeaderReaderTest, ReadsTheStageOfPlainAndCompressedMovies) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    std::optional<SWFFileInfo> info = Read(Movie(compressed, {kEnd}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->compressed, compressed);
    EXPECT_EQ(info->version, 10);
    EXPECT_EQ(info->frame, (KXRect{0, 0, 550, 400}));
    EXPECT_EQ(info->frameRate, 24.0);
    EXPECT_EQ(info->frameCount, 1);
    // The movie has no attributes tag, so this is the value that holds by default.
    EXPECT_TRUE(info->usesNetwork);
  }
}

TEST(SWFHeaderReaderTest, EveryTruncationFails) {
  Bytes file = Movie(false, {kEnd});
  Bytes body = Body({kEnd});
  // The End tag closes the file, so losing even its last byte must make the read fail.
  for (std::size_t size = 0; size < file.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "cut to " << size);
    EXPECT_FALSE(Read(Bytes(file.begin(), file.begin() + std::ptrdiff_t(size))));
    // The same header cut short, then deflated.
    if (size >= 8) {
      // The deflated data is complete here, but what it unpacks to ends early. At size 8 the body
      // is empty.
      EXPECT_FALSE(Read(Pack(true, Bytes(body.begin(), body.begin() + std::ptrdiff_t(size - 8)))));
    }
  }
  // A cut into the deflated data itself, short of the checksum at its end.
  Bytes compressed = Movie(true, {kEnd});
  // The shortest cut takes seven bytes: the four of the zlib checksum and three of the deflated
  // data. Smaller cuts are not asserted.
  for (std::size_t size = 0; size + 6 < compressed.size(); ++size)
    EXPECT_FALSE(Read(Bytes(compressed.begin(), compressed.begin() + std::ptrdiff_t(size)))) << size;
}

TEST(SWFHeaderReaderTest, RectangleFields) {
  struct Case {
    int nbits;
    std::int32_t xMin, xMax, yMin, yMax;
    KXRect frame;
  };
  // The input lists xMin, xMax, yMin, yMax, but the frame reads left, top, right, bottom. A field
  // of one bit is all sign: a set bit means -1, and -1 / 20 = -0.05.
  const Case cases[] = {
      {0, 0, 0, 0, 0, {0, 0, 0, 0}},  // no bits at all: four zeros
      {15, -200, 11000, 0, 8000, {-10, 0, 550, 400}},
      {31, -20, 40, -60, 80, {-1, -3, 2, 4}},
      {1, -1, 0, -1, 0, {-0.05, -0.05, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nbits);
    std::optional<SWFFileInfo> info =
        Read(Movie(false, {kEnd}, Rect(c.nbits, c.xMin, c.xMax, c.yMin, c.yMax)));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame, c.frame);
  }
}

TEST(SWFHeaderReaderTest, FrameRateIsFixedPoint) {
  Bytes file = Movie(false, {kEnd});
  // The rate follows the eight bytes of the file header and the rectangle.
  std::size_t rate = 8 + kStage.size();
  // 0x80 is 128 / 256 = 0.5 and 0x0C is 12, together 12.5.
  file[rate] = 0x80;
  file[rate + 1] = 0x0C;
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(Read(file)->frameRate, 12.5);
}

TEST(SWFHeaderReaderTest, Tags) {
  // Our own movie is recognised by this exact name on character 0. The read succeeds there at
  // once: in that row a stray 0xFF follows and no End tag.
  const std::string mainClass = RuntimeClassName(kRuntimeMainClass);
  const Bytes doABC = Tag(82, Bytes(300, 0xAB));  // long form
  const Bytes doAction = Tag(12, {0});
  struct Case {
    const char* what;
    std::vector<Bytes> tags;
    std::size_t cut;  // bytes cut off the end of the file
    // usesBytecode and usesNetwork follow the flags of the attributes tag (0x08 and 0x01), while
    // hasBytecode tells that such a tag was met. That is why the row with old bytecode has the
    // first false and the last true.
    bool answer, usesBytecode, usesNetwork, hasActionCode, hasBytecode, ownMovie;
  };
  // clang-format off
  const Case cases[] = {
      // what                           tags                                              cut  answer bytecode network action hasABC own
      {"attributes, then bytecode",     {Tag(69, {0x08, 0, 0, 0}), doABC, kEnd},          0,   true,  true,  false, false, true,  false},
      {"old bytecode",                  {Tag(72, {1, 2}), kEnd},                          0,   true,  false, true,  false, true,  false},
      // Reading stops at the first action code, so the bytecode after it is never seen.
      {"action code first",             {doAction, doABC, kEnd},                          0,   true,  false, true,  true,  false, false},
      {"init action code",              {Tag(59, {0, 0}), kEnd},                          0,   true,  false, true,  true,  false, false},
      {"our own movie",                 {SymbolClass(0, mainClass), Bytes{0xFF}},         0,   true,  false, true,  false, true,  true},
      {"main class of another movie",   {SymbolClass(0, mainClass + "X"), kEnd},          0,   true,  false, true,  false, false, false},
      {"marker on another character",   {SymbolClass(3, mainClass), kEnd},                0,   true,  false, true,  false, false, false},
      // The bytes past the four of the flags are read as the next tag's header: here an End.
      {"long attributes",               {Tag(69, {0x01, 0, 0, 0, 0, 0}), doAction},       0,   true,  false, true,  false, false, false},
      {"unknown tags are skipped",      {Tag(9, {1, 2, 3}), Tag(700, Bytes(70, 1)), kEnd}, 0,  true,  false, true,  false, false, false},
      {"skip runs short",               {Tag(9, {1, 2, 3})},                              1,   false, false, true,  false, false, false},
      {"no End tag",                    {Tag(9, {1})},                                    0,   false, false, true,  false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = Movie(false, c.tags);
    // With a cut of 1, the tag still announces three bytes but two are left.
    file.resize(file.size() - c.cut);
    Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(file.data(), file.size());
    SWFFileInfo info;
    EXPECT_EQ(ReadSWFInfo(stream.get(), info), c.answer);
    // The fields are compared even when the read is expected to fail, so they must hold their
    // defaults then.
    EXPECT_EQ(info.usesBytecode, c.usesBytecode);
    EXPECT_EQ(info.usesNetwork, c.usesNetwork);
    EXPECT_EQ(info.hasActionCode, c.hasActionCode);
    EXPECT_EQ(info.hasBytecode, c.hasBytecode);
    EXPECT_EQ(info.ownMovie, c.ownMovie);
  }
}

TEST(SWFHeaderReaderTest, LongTagLengthCutOff) {
  Bytes file = Movie(false, {});
  // The header announces a 32-bit length, but two of its four bytes follow.
  AppendU16(file, std::uint16_t(9 << 6 | 0x3F));
  Append(file, {0x10, 0x00});
  EXPECT_FALSE(Read(file));
}

TEST(SWFHeaderReaderTest, NotAnSWFFile) {
  // Nothing at all, a signature cut short, a wrong first letter, and the right letters in lower
  // case: the signature is case-sensitive.
  const Bytes files[] = {{}, {'F', 'W'}, {'G', 'W', 'S', 10}, {'c', 'w', 's', 10}};
  for (const Bytes& file : files) EXPECT_FALSE(Read(file));
  SWFFileInfo info;
  EXPECT_FALSE(ReadSWFInfo(nullptr, info));
}

TEST(SWFHeaderReaderTest, DamagedCompressedBodyFails) {
  Bytes file = Movie(true, {kEnd});
  // The first eight bytes are the file header and the next two the zlib header. Both stay intact,
  // so inflating begins and then meets the damage.
  for (std::size_t i = 10; i < file.size(); ++i) file[i] ^= 0x5A;
  EXPECT_FALSE(Read(file));
}

}  // namespace
}  // namespace lumapage
