// The host's implementations of the small value interfaces. Each is persistent, so that objects of a
// database keep and undo their values; on bosses of no database nothing is ever streamed.

#include "tessaryn/data_interfaces.h"

#include <string>

#include "host_implementations.h"
#include "host_registry.h"
#include "tessaryn/stream.h"

namespace host {
namespace {

// A value with the setter rule: PreDirty, then store, only when it changes.
template <class Interface, class Value>
class ValueData : public CKXUnknown<Interface> {
 public:
  explicit ValueData(IBoss* boss) : CKXUnknown<Interface>(boss) {}

 protected:
  // PreDirty must run while value_ still holds the old value, so the assignment comes last. An
  // equal value returns before that: setting 5 over a stored 5 never reaches PreDirty.
  void Store(const Value& value) {
    if (value == value_) return;
    this->PreDirty();
    value_ = value;
  }
  // Value-initialised, so a new number starts at 0 and a new flag at false.
  Value value_{};
};

class IntData final : public ValueData<IIntData, std::int32_t> {
 public:
  using ValueData::ValueData;
  void Set(std::int32_t value) override { Store(value); }
  std::int32_t Get() const override { return value_; }
  // One call serves both directions. Reading fills value_ directly instead of going through Store,
  // so loading a value makes no PreDirty call here.
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferInt32(value_); }
};

class BoolData final : public ValueData<IBoolData, bool> {
 public:
  using ValueData::ValueData;
  void Set(bool value) override { Store(value); }
  bool Get() const override { return value_; }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferBool(value_); }
};

class UIDRefData final : public ValueData<IUIDRefData, UIDRef> {
 public:
  using ValueData::ValueData;
  void Set(const UIDRef& ref) override { Store(ref); }
  IDataBase* GetDataBase() const override { return value_.database; }
  UIDRef Get() const override { return value_; }
  // The stored UID names an object of the boss's own database.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferReference(value_.uid);
    // The database pointer is not streamed, so reading has to set it again: the boss's own
    // database for a valid UID, null for an invalid one, whatever value_ held before.
    if (stream->IsReading()) value_.database = value_.uid.IsValid() ? CKXUnknown::GetDataBase() : nullptr;
  }
};

// Stored as a 16-bit flag, then, when the flag is set, the list.
class UIDListData final : public ValueData<IUIDListData, UIDList> {
 public:
  using ValueData::ValueData;
  void Set(UIDList list) override { Store(list); }
  const UIDList& Get() const override { return value_; }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // This initial value counts only when writing; reading replaces it with the stored flag before
    // it is tested.
    bool present = !value_.empty();
    stream->XferBool(present);
    // A working copy, which starts with the current UIDs even when reading; value_ itself changes
    // only in the reading branch below.
    PersistUIDList list(value_.GetDataBase(), value_.Values());
    if (present) list.ReadWriteReference(stream);
    if (stream->IsReading()) {
      list.SetDataBase(CKXUnknown::GetDataBase());
      // With the flag unset no list was read, and the copy still holds the old UIDs.
      if (!present) list.clear();
      value_ = list;
    }
  }
};

class StringData final : public ValueData<IStringData, KXString> {
 public:
  using ValueData::ValueData;
  void Set(const KXString& text) override { Store(text); }
  const KXString& Get() const override { return value_; }
  void ReadWrite(IKXStream* stream, ImplementationID) { value_.ReadWrite(stream); }
};

// Stored as the UTF-8 path.
class FileData final : public ValueData<IFileData, TsFile> {
 public:
  using ValueData::ValueData;
  void Set(const TsFile& file) override { Store(file); }
  const TsFile& Get() const override { return value_; }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // Writing sends the current path; reading replaces the bytes and rebuilds the file from them,
    // so writing leaves value_ alone.
    std::string path = value_.Path().string();
    std::vector<std::uint8_t> bytes(path.begin(), path.end());
    stream->XferBytes(bytes);
    if (stream->IsReading()) value_ = TsFile(std::filesystem::path(std::string(bytes.begin(), bytes.end())));
  }
};

}  // namespace
}  // namespace host

// Passing true puts a ReadWrite in the procs, without which a layout does not list the
// implementation as persistent. The macro names its static object after __LINE__, so each use
// needs a line of its own.
TESSARYN_HOST_IMPLEMENTATION(host::IntData, host::kIntDataImpl.Get(), true)
TESSARYN_HOST_IMPLEMENTATION(host::BoolData, host::kBoolDataImpl.Get(), true)
TESSARYN_HOST_IMPLEMENTATION(host::UIDRefData, host::kUIDRefDataImpl.Get(), true)
TESSARYN_HOST_IMPLEMENTATION(host::UIDListData, host::kUIDListDataImpl.Get(), true)
TESSARYN_HOST_IMPLEMENTATION(host::StringData, host::kStringDataImpl.Get(), true)
TESSARYN_HOST_IMPLEMENTATION(host::FileData, host::kFileDataImpl.Get(), true)

namespace {
::host::HostDeclaration dataDefaults{[] {
  // A binding of this interface with kInvalidImpl now resolves to this implementation. Only the
  // two numbers are recorded, so the implementation need not be declared first.
  host::DeclareDefaultImplementation(IIntData::kDefaultIID, host::kIntDataImpl);
  host::DeclareDefaultImplementation(IBoolData::kDefaultIID, host::kBoolDataImpl);
  host::DeclareDefaultImplementation(IUIDRefData::kDefaultIID, host::kUIDRefDataImpl);
  host::DeclareDefaultImplementation(IUIDListData::kDefaultIID, host::kUIDListDataImpl);
  host::DeclareDefaultImplementation(IStringData::kDefaultIID, host::kStringDataImpl);
  host::DeclareDefaultImplementation(IFileData::kDefaultIID, host::kFileDataImpl);
}};
}  // namespace
