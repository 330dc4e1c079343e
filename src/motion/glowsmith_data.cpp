// A page item's shader filter: compiled bytecode in a counted buffer that exports share, and named
// parameters of up to four values each; and the two commands that copy them onto items.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "lumapage/factory_record.h"
#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/motion/motion_drawing.h"
#include "tessaryn/command.h"
#include "tessaryn/notification.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {

// Stores a page item's shader bytecode and parameters and copies them onto items through two
// commands. GlowsmithData keeps the bytecode in a counted buffer, which a holder with its own use
// can go on reading after the item has moved to another one, and keeps the parameters sorted by
// name for binary search. Both commands read from the GlowsmithData on the command itself, so that
// must be filled before processing. ForEachItem then registers the adornment and passes each
// suitable item's data to the copying step.
class GlowsmithBuffer {
 public:
  explicit GlowsmithBuffer(std::uint64_t length) : bytes_(length) {}
  std::vector<std::uint8_t> bytes_;
  // Starts at 1 for whoever creates the buffer, so the creator calls ReleaseBuffer without an
  // AddRefBuffer of its own.
  std::atomic<std::uint32_t> uses_{1};
};

void AddRefBuffer(GlowsmithBuffer* buffer) {
  if (buffer) ++buffer->uses_;
}
void ReleaseBuffer(GlowsmithBuffer* buffer) {
  // Decrement and test are one atomic step, so when several threads release at once, only the one
  // that reaches 0 deletes.
  if (buffer && --buffer->uses_ == 0) delete buffer;
}
// The pointer is good only as long as the caller, or someone it relies on, holds a use of the
// buffer.
const std::uint8_t* BufferBytes(const GlowsmithBuffer* buffer) {
  return buffer ? buffer->bytes_.data() : nullptr;
}
std::uint64_t BufferLength(const GlowsmithBuffer* buffer) { return buffer ? buffer->bytes_.size() : 0; }

namespace {

struct GlowsmithParam {
  KXString name;
  // How many of the values are in use. SetParam and TransferParam both keep it within
  // kMaxGlowsmithParamValues, which the copies in and out of the array rely on.
  std::uint32_t count = 0;
  std::array<double, kMaxGlowsmithParamValues> values{};
};

class GlowsmithData : public CKXUnknown<IGlowsmithData> {
 public:
  using CKXUnknown::CKXUnknown;
  // Gives up only this object's use; an export that still holds one keeps the buffer alive.
  ~GlowsmithData() override { ReleaseBuffer(buffer_); }

  void SetBytecode(const std::uint8_t* bytes, std::uint64_t length) override {
    if (!bytes) length = 0;
    // Identical bytecode returns before PreDirty, so applying the same filter again does not mark
    // the item as changed.
    if (length == BufferLength(buffer_) &&
        (length == 0 || std::memcmp(bytes, BufferBytes(buffer_), length) == 0))
      return;
    PreDirty();
    Hold(length);
    // Hold leaves no buffer for length 0, which is how null or empty bytecode clears the filter.
    if (buffer_) std::memcpy(buffer_->bytes_.data(), bytes, length);
  }
  const std::uint8_t* GetBytecode(std::uint64_t& length) const override {
    length = BufferLength(buffer_);
    return BufferBytes(buffer_);
  }
  // The use count is not raised here: a caller that keeps the buffer beyond the life of this data
  // must call AddRefBuffer and later ReleaseBuffer.
  GlowsmithBuffer* GetBytecodeBuffer() const override { return buffer_; }
  void ClearParams() override {
    PreDirty();
    params_.clear();
  }
  std::int32_t SetParam(const KXString& name, std::uint32_t count, const double* values) override {
    PreDirty();
    // Extra values are cut off: a count of 6 is stored as 4 under the limit of four. With null
    // values the parameter is stored with zeros.
    GlowsmithParam param{name, std::min(count, kMaxGlowsmithParamValues), {}};
    if (values) std::copy_n(values, param.count, param.values.begin());
    // Inserting at the lower bound keeps the list sorted, and an existing name is overwritten
    // instead of added twice. The returned index holds only until another parameter is inserted
    // before it.
    auto at = LowerBound(name);
    if (at != params_.end() && at->name == name)
      *at = param;
    else
      at = params_.insert(at, param);
    return std::int32_t(at - params_.begin());
  }
  void GetParamNames(std::vector<KXString>& names) const override {
    names.clear();
    for (const GlowsmithParam& param : params_) names.push_back(param.name);
  }
  bool GetParamCount(const KXString& name, std::uint32_t& count) const override {
    const GlowsmithParam* param = Find(name);
    // For an unknown name the caller's count is left as it was.
    if (param) count = param->count;
    return param != nullptr;
  }
  bool GetParamValues(const KXString& name, double* values) const override {
    const GlowsmithParam* param = Find(name);
    // Copies just the values in use, so the caller needs room for as many as GetParamCount
    // reports.
    if (param && values) std::copy_n(param->values.begin(), param->count, values);
    return param != nullptr;
  }
  // Hold makes no buffer for 0 bytes, so a buffer that exists has at least one byte.
  bool HasBytecode() const override { return buffer_ != nullptr; }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    // Reading and writing share one order: length, bytes, parameter count, parameters. A change to
    // one branch has to be matched in the other.
    std::int32_t length = std::int32_t(BufferLength(buffer_));
    stream->XferInt32(length);
    if (stream->IsWriting()) {
      if (length) stream->XferByte(buffer_->bytes_.data(), std::size_t(length));
      std::int32_t count = std::int32_t(params_.size());
      stream->XferInt32(count);
      for (GlowsmithParam& param : params_) TransferParam(stream, param);
      return;
    }
    // If the bytecode cannot be read in full, the old buffer and the old parameters both stay.
    if (!ReadBytecode(stream, length)) return;
    std::int32_t count = 0;
    stream->XferInt32(count);
    std::vector<GlowsmithParam> read;
    // The stream state ends the loop, so a count larger than the data does not keep it running; a
    // negative count reads nothing.
    for (std::int32_t i = 0; i < count && stream->GetStreamState() == StreamState::kGood; ++i) {
      GlowsmithParam param;
      TransferParam(stream, param);
      // A parameter cut off by a failed read is dropped, while the complete ones before it are
      // kept.
      if (stream->GetStreamState() == StreamState::kGood) read.push_back(std::move(param));
    }
    // The order in the stream is taken over as it is. LowerBound and Find need it sorted by name,
    // which is the order the writing branch produces.
    params_ = std::move(read);
  }

 private:
  // A negative length, one beyond the stream or a failed read leaves the stream in error.
  bool ReadBytecode(IKXStream* stream, std::int32_t length) {
    if (stream->GetStreamState() != StreamState::kGood) return false;
    if (length < 0) {
      stream->Seek(0, SeekMode::kFromEnd);
      std::uint8_t probe = 0;
      // Trying to read one byte at the very end is what puts the stream into the error state.
      stream->XferByte(&probe, 1);
      return false;
    }
    std::vector<std::uint8_t> bytes;
    // The buffer grows chunk by chunk, so a wrong length cannot demand all its memory before the
    // data proves to be there. 150000 bytes arrive as 65536, 65536 and 18928.
    constexpr std::size_t kChunk = std::size_t{64} * 1024;
    while (bytes.size() < std::size_t(length)) {
      const std::size_t n = std::min(kChunk, std::size_t(length) - bytes.size());
      const std::size_t at = bytes.size();
      bytes.resize(at + n);
      if (stream->XferByte(bytes.data() + at, n) != n) return false;
    }
    // The held buffer is replaced only now, when every byte has arrived.
    Hold(bytes.size());
    if (buffer_) std::copy(bytes.begin(), bytes.end(), buffer_->bytes_.begin());
    return true;
  }

  static void TransferParam(IKXStream* stream, GlowsmithParam& param) {
    param.name.ReadWrite(stream);
    std::int32_t count = std::int32_t(param.count);
    stream->XferInt32(count);
    param.count = std::uint32_t(std::clamp<std::int32_t>(count, 0, kMaxGlowsmithParamValues));
    // All slots are transferred whatever the count is, so changing kMaxGlowsmithParamValues
    // changes the stored format.
    for (double& value : param.values) stream->XferRealNumber(value);
  }

  // A new buffer of `length` bytes, or none for 0.
  void Hold(std::uint64_t length) {
    // Allocated before the old buffer is released, so if the allocation throws, the object still
    // has its old bytecode.
    GlowsmithBuffer* fresh = length ? new GlowsmithBuffer(length) : nullptr;
    ReleaseBuffer(buffer_);
    buffer_ = fresh;
  }

  std::vector<GlowsmithParam>::iterator LowerBound(const KXString& name) {
    return std::lower_bound(params_.begin(), params_.end(), name,
                            [](const GlowsmithParam& p, const KXString& n) { return p.name < n; });
  }
  const GlowsmithParam* Find(const KXString& name) const {
    auto at = std::lower_bound(params_.begin(), params_.end(), name,
                               [](const GlowsmithParam& p, const KXString& n) { return p.name < n; });
    // The lower bound may be the next larger name, so equality has to be tested as well.
    return at != params_.end() && at->name == name ? &*at : nullptr;
  }

  GlowsmithBuffer* buffer_ = nullptr;
  std::vector<GlowsmithParam> params_;
};

class GlowsmithCommand : public Command {
 public:
  GlowsmithCommand(IBoss* boss, const char* name) : Command(boss), name_(name) {
    SetUndoability(Undoability::kNotUndoable);
  }
  KXString CreateName() override { return KXString(name_); }
  void DoNotify() override {
    // The command's own class ID doubles as the change ID, so observers can tell which of the two
    // commands ran.
    if (Ref<IChangeBroadcastUtils> utils = UtilsBoss::QueryUtils<IChangeBroadcastUtils>())
      utils->BroadcastModelChange(GetItemList().GetDataBase(), ChangeID(GetClass().Get()),
                                  ProtocolID(0x1D003), this);
  }

 protected:
  // Each item that can carry a shader filter, with its adornment registered.
  template <class F>
  void ForEachItem(F&& apply) {
    const UIDList& items = GetItemList();
    for (std::size_t i = 0; i < items.size(); ++i) {
      Ref<IGlowsmithData> data = Query<IGlowsmithData>(items.GetRef(i));
      Ref<IAdornmentList> adornments = Query<IAdornmentList>(items.GetRef(i));
      // Items that lack either interface are passed over without an error.
      if (!data || !adornments) continue;
      // Checked first so that applying a filter again does not register the adornment twice.
      // RemoveAnimationCoreInterfaces leaves this adornment in place while the item has bytecode.
      if (!adornments->HasAdornment(kMotionAdornmentBoss, 1))
        adornments->AddAdornment(kMotionAdornmentBoss, 1);
      apply(*data);
    }
  }

 private:
  // Only the pointer is kept, so the text must outlive the command; both subclasses pass string
  // literals.
  const char* name_;
};

class ApplyGlowsmithCommand : public GlowsmithCommand {
 public:
  explicit ApplyGlowsmithCommand(IBoss* boss) : GlowsmithCommand(boss, "Apply Glowsmith") {}
  void Do() override {
    Ref<IGlowsmithData> own = Query<IGlowsmithData>(this);
    if (!own) return;
    std::uint64_t length = 0;
    const std::uint8_t* bytes = own->GetBytecode(length);
    // Each item copies the bytes into a buffer of its own instead of sharing the command's. If the
    // command holds no bytecode, the items' bytecode is cleared.
    ForEachItem([&](IGlowsmithData& item) { item.SetBytecode(bytes, length); });
  }
};

class ApplyGlowsmithParamsCommand : public GlowsmithCommand {
 public:
  explicit ApplyGlowsmithParamsCommand(IBoss* boss) : GlowsmithCommand(boss, "Apply Glowsmith Params") {}
  void Do() override {
    Ref<IGlowsmithData> own = Query<IGlowsmithData>(this);
    if (!own) return;
    std::vector<KXString> names;
    own->GetParamNames(names);
    ForEachItem([&](IGlowsmithData& item) {
      // Parameters are merged, not replaced: those an item has under other names stay, as
      // ClearParams is not called.
      for (const KXString& name : names) {
        std::uint32_t count = 0;
        // A parameter without values is skipped and leaves the item's parameter of that name as it
        // is.
        if (!own->GetParamCount(name, count) || count == 0) continue;
        std::array<double, kMaxGlowsmithParamValues> values{};
        if (own->GetParamValues(name, values.data())) item.SetParam(name, count, values.data());
      }
    });
  }
};

}  // namespace

// GlowsmithData takes the persistent form, as the one class here with a ReadWrite; the commands
// are not stored.
LUMAPAGE_PERSISTENT_IMPLEMENTATION(GlowsmithData, kGlowsmithDataImpl.Get())
LUMAPAGE_IMPLEMENTATION(ApplyGlowsmithCommand, kApplyGlowsmithCommandImpl.Get())
LUMAPAGE_IMPLEMENTATION(ApplyGlowsmithParamsCommand, kApplyGlowsmithParamsCommandImpl.Get())

}  // namespace lumapage
