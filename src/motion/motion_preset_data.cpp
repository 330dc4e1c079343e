// One motion preset object: its name, description and motion, a stored number and a byte block
// that is not stored; and its locks.

#include <algorithm>
#include <vector>

#include "lumapage/factory_record.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/style_lock.h"

namespace lumapage {
namespace {

class MotionPresetData : public CKXUnknown<IMotionPresetData> {
 public:
  using CKXUnknown::CKXUnknown;

  bool HasBytes() const override { return !bytes_.empty(); }
  const WideString& GetContents() const override { return contents_; }
  void SetContents(const WideString& text) override {
    PreDirty();
    contents_ = text;
  }
  void SetBytes(const std::uint8_t* bytes, std::int64_t length) override {
    if (length < 0 || (length > 0 && !bytes)) length = 0;
    const std::span<const std::uint8_t> given(bytes, std::size_t(length));
    if (std::ranges::equal(given, bytes_)) return;
    bytes_.assign(given.begin(), given.end());
  }
  const std::uint8_t* GetBytes(std::int64_t& length) const override {
    length = std::int64_t(bytes_.size());
    return bytes_.empty() ? nullptr : bytes_.data();
  }
  void SetIntValue(std::int32_t value) override {
    PreDirty();
    intValue_ = value;
  }
  std::int32_t GetIntValue() const override { return intValue_; }
  void SetDescription(const KXString& text) override {
    if (text == description_ && text.GetTranslation() == description_.GetTranslation()) return;
    PreDirty();
    description_ = text;
  }
  KXString GetDescription() const override { return description_; }
  void SetName(const KXString& name) override {
    if (name == name_ && name.GetTranslation() == name_.GetTranslation()) return;
    PreDirty();
    name_ = name;
  }
  KXString GetName() const override { return name_; }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    contents_.ReadWrite(stream);
    stream->XferInt32(intValue_);
    description_.ReadWrite(stream);
    name_.ReadWrite(stream);
  }

 private:
  // Stored with the preset, so it starts as a defined 0.
  std::int32_t intValue_ = 0;
  WideString contents_;
  std::vector<std::uint8_t> bytes_;
  KXString description_;
  KXString name_;
};

class MotionPresetLockInfo : public CGenStyleLockInfo {
 public:
  using CGenStyleLockInfo::CGenStyleLockInfo;
  void SetEditLocked(bool on) override {
    if (on == IsEditLocked()) return;
    PreDirty();
    CGenStyleLockInfo::SetEditLocked(on);
  }
  void SetDeleteLocked(bool on) override {
    if (on == IsDeleteLocked()) return;
    PreDirty();
    CGenStyleLockInfo::SetDeleteLocked(on);
  }
  void SetNameLocked(bool on) override {
    if (on == IsNameLocked()) return;
    PreDirty();
    CGenStyleLockInfo::SetNameLocked(on);
  }
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(MotionPresetData, kMotionPresetDataImpl.Get())
LUMAPAGE_PERSISTENT_IMPLEMENTATION(MotionPresetLockInfo, kMotionPresetLockInfoImpl.Get())

}  // namespace lumapage
