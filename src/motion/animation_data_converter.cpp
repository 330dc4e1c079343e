// Older stored forms of the animation attribute and of the timing lists, rewritten step by step
// into the current ones.

#include <array>

#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_data.h"
#include "lumapage/motion/motion_ids.h"
#include "tessaryn/conversion.h"
#include "tessaryn/geometry.h"
#include "tessaryn/script.h"

namespace lumapage {
namespace {

// Tells which stored implementations a step rewrites; Handles maps these values to ids.
enum class Converts : std::uint8_t { kAnimation, kTimingLists, kAllTimingLists };

struct Conversion {
  VersionID from, to;
  Converts what;
};
// The position in this table is the conversion number that the functions below compare against, so
// new steps belong at the end. Numbers 1 and 6 rewrite timing lists, the others the animation
// attribute. The ranges need not touch: nothing is listed from 9.6 to 9.7.
constexpr std::array<Conversion, 7> kConversions{{
    {{9, 4}, {9, 5}, Converts::kAnimation},
    {{9, 5}, {9, 6}, Converts::kTimingLists},
    {{9, 7}, {9, 8}, Converts::kAnimation},
    {{9, 11}, {9, 12}, Converts::kAnimation},
    {{9, 12}, {9, 13}, Converts::kAnimation},
    {{9, 13}, {9, 14}, Converts::kAnimation},
    {{9, 14}, {9, 15}, Converts::kAllTimingLists},
}};

bool Handles(Converts what, ImplementationID id) {
  switch (what) {
    case Converts::kAnimation: return id == kAnimationAttributeDataImpl;
    case Converts::kAllTimingLists:
      // One manager more than in the narrower case; the other two are shared by falling through.
      if (id == kMSOStateDynamicEventTimingMgrImpl) return true;
      [[fallthrough]];
    case Converts::kTimingLists:
      return id == kDynamicEventTimingMgrImpl || id == kFormFieldDynamicEventTimingMgrImpl;
  }
  return false;
}

// Reads each field from the old stream and writes it to the new one. Once a read fails nothing
// more moves, so a damaged count stops at the stream's end.
class FieldCopier {
 public:
  FieldCopier(IKXStream* in, IKXStream* out) : in_(in), out_(out) {}
  bool Good() const { return in_->GetStreamState() == StreamState::kGood; }

  // The same transfer runs on both streams, reading from one and writing to the other. The value
  // is returned so that a caller can use it as a count or a condition. A failed read writes
  // nothing.
  template <class T, class Transfer>
  T Copy(Transfer transfer) {
    T value{};
    if (!Good()) return value;
    transfer(in_, value);
    if (Good()) transfer(out_, value);
    return value;
  }
  std::int16_t Int16() {
    return Copy<std::int16_t>([](IKXStream* s, std::int16_t& v) { s->XferInt16(v); });
  }
  std::int32_t Int32() {
    return Copy<std::int32_t>([](IKXStream* s, std::int32_t& v) { s->XferInt32(v); });
  }
  bool Bool() {
    return Copy<bool>([](IKXStream* s, bool& v) { s->XferBool(v); });
  }
  double Real() {
    return Copy<double>([](IKXStream* s, double& v) { s->XferRealNumber(v); });
  }
  void Reference() {
    Copy<UID>([](IKXStream* s, UID& v) { s->XferReference(v); });
  }
  void Point() {
    Copy<KXPoint>([](IKXStream* s, KXPoint& v) { v.ReadWrite(s); });
  }
  void PathPoint() {
    Copy<KXPathPoint>([](IKXStream* s, KXPathPoint& v) { v.ReadWrite(s); });
  }
  void String() {
    Copy<WideString>([](IKXStream* s, WideString& v) { v.ReadWrite(s); });
  }
  // The flag must match the one the stored data was written with: track keys use false, as in
  // AnimationData::ReadWrite, and the timing lists use true.
  void Script(bool flag) {
    Copy<ScriptData>([flag](IKXStream* s, ScriptData& v) { v.ReadWrite(s, flag); });
  }

  // Inserted fields: written only.
  void WriteInt32(std::int32_t value) {
    if (Good()) out_->XferInt32(value);
  }
  void WriteBool(bool value) {
    if (Good()) out_->XferBool(value);
  }
  // Reads a field without passing it on, for values that are dropped or written later in another
  // place. A failed read gives 0.
  std::int32_t ReadInt32() {
    std::int32_t value = 0;
    if (Good()) in_->XferInt32(value);
    return Good() ? value : 0;
  }

  // A zero or negative count runs nothing. The 64-bit counter leaves room for counts that were
  // stored as unsigned 32-bit numbers.
  template <class F>
  void Repeat(std::int64_t count, F&& each) {
    for (std::int64_t i = 0; i < count && Good(); ++i) each();
  }

 private:
  IKXStream* in_;
  IKXStream* out_;
};

// Copies the attribute field by field and inserts what the given step adds. Step 0 works out the
// frame count, step 2 adds the animate mode, steps 3 and 5 the two hide flags, and step 4 an empty
// motion path. The branches must follow the old layout exactly, since one field too many or too
// few shifts everything after it.
void ConvertOldAnimationDataStream(IKXStream* in, IKXStream* out, std::int32_t conversion) {
  FieldCopier copy(in, out);
  // A leading zero means that no record follows; it has already been copied by then, so the output
  // is complete.
  if (copy.Int16() == 0) return;
  copy.Bool();
  copy.Reference();
  const double duration = copy.Real();
  const std::int32_t rate = copy.Int32();
  if (conversion == 0) {
    // The old play count also said whether to loop: 3 becomes a count of 3 without looping, 0
    // becomes a count of 0 with looping. With 2 s at rate 24, the frame count written ahead of it
    // is 48.
    const std::int32_t a = copy.ReadInt32();
    copy.ReadInt32();  // its second count is dropped
    copy.WriteInt32(FrameCountOf(duration, rate));
    copy.WriteInt32(a);
    copy.WriteBool(a == 0);
  } else {
    copy.Int32();  // frame count
    if (conversion == 2) {
      copy.WriteInt32(0);
    } else {
      copy.Int32();  // animate mode
      if (conversion == 3) {
        copy.WriteBool(false);
      } else {
        copy.Bool();
        if (conversion == 5) copy.WriteBool(false);
      }
    }
    // Play count and loop flag, which step 0 has already written above.
    copy.Int32();
    copy.Bool();
  }
  copy.Int32();  // easing
  copy.Point();
  copy.Repeat(copy.Int32(), [&] {
    copy.Int32();
    copy.PathPoint();
  });
  // Zero is the length of the motion path list that the newer form expects here. Step 5 starts
  // from that form and so has the list to copy.
  if (conversion == 4) copy.WriteInt32(0);
  if (conversion == 5) copy.Repeat(copy.Int32(), [&] { copy.PathPoint(); });
  copy.Repeat(copy.Int32(), [&] {
    copy.String();  // map key
    copy.String();  // track name
    copy.Repeat(copy.Int32(), [&] {
      copy.Int32();
      copy.Script(false);
    });
  });
}

// Walks three nested lists: events, the groups within an event, and the entries of a group. Step 1
// inserts three numbers after an entry's reference, and step 6 adds two fields at the end of a
// group.
void ConvertOldTimingListStream(IKXStream* in, IKXStream* out, std::int32_t conversion) {
  FieldCopier copy(in, out);
  // Read as unsigned, a count with the top bit set becomes a large number instead of a negative
  // one that would skip the list. Repeat still ends when the stream does.
  auto unsignedCount = [&] { return std::int64_t(std::uint32_t(copy.Int32())); };
  copy.Repeat(unsignedCount(), [&] {
    copy.Int32();  // event kind
    copy.Repeat(unsignedCount(), [&] {
      copy.Repeat(unsignedCount(), [&] {
        copy.Reference();
        if (conversion == 1) {
          copy.WriteInt32(0x20501);
          copy.WriteInt32(0x20501);
          // Stands where the newer form has the count of number and script pairs, so an upgraded
          // entry begins with none.
          copy.WriteInt32(0);
        } else {
          copy.Int32();
          copy.Int32();
          copy.Repeat(copy.Int32(), [&] {
            copy.Int32();
            copy.Script(true);
          });
        }
        copy.Real();  // delay
      });
      if (conversion == 6) {
        // Written after the group's entries, so it must stay outside the inner Repeat or it would
        // follow each entry.
        copy.WriteInt32(1);
        copy.WriteBool(false);
      }
    });
  });
}

class AnimationDataCodeConverter : public CConversionProvider {
 public:
  explicit AnimationDataCodeConverter(IBoss* boss) : CConversionProvider(boss, kPluginID) {}

  std::int32_t CountConversions() override { return std::int32_t(kConversions.size()); }
  // For a number outside the table both versions are left as the caller passed them.
  void GetVersionRange(std::int32_t conversion, VersionID& from, VersionID& to) override {
    if (conversion < 0 || conversion >= CountConversions()) return;
    from = kConversions[std::size_t(conversion)].from;
    to = kConversions[std::size_t(conversion)].to;
  }
  bool ShouldConvertImplementation(ImplementationID stored, const ConversionContext&,
                                   std::int32_t conversion) override {
    return conversion >= 0 && conversion < CountConversions() &&
           Handles(kConversions[std::size_t(conversion)].what, stored);
  }
  void ConvertImplementation(ImplementationID& result, ImplementationID stored,
                             const ConversionContext& context, std::int32_t conversion, IKXStream* in,
                             IKXStream* out) override {
    // The id stays the same, as these steps change the stored data and not which implementation
    // owns it.
    result = stored;
    // Repeats the test so that a step given an id it does not cover writes nothing to the new
    // stream.
    if (!ShouldConvertImplementation(stored, context, conversion)) return;
    // Past that test an id is either the animation attribute or one of the timing managers, so the
    // remaining case needs no test of its own.
    if (stored == kAnimationAttributeDataImpl)
      ConvertOldAnimationDataStream(in, out, conversion);
    else
      ConvertOldTimingListStream(in, out, conversion);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(AnimationDataCodeConverter, kAnimationDataCodeConverterImpl.Get())

}  // namespace lumapage
