#pragma once
// Model-to-model messages. Inside the command that changes an object, listeners hear about the
// change twice: before it (RecordState, on the object's first message) and once after it, at the
// end of the command (HandleMessages), when they may change the model further. Never during undo,
// redo or loading.

#include <cstdint>
#include <span>

#include "tessaryn/stream.h"

class IM2MMessageListener : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000210};

  struct MessageRecord {
    ProtocolID protocol;
  };

  // The object that messages are about, and the messages themselves in the order posted.
  class MessageHelper {
   public:
    // The object's boss, or null once the object is deleted.
    virtual IKXUnknown* GetObject() const = 0;
    virtual UIDRef GetObjectRef() const = 0;
    // Null when there are no (more) messages.
    virtual const MessageRecord* FirstMessage() = 0;
    virtual const MessageRecord* NextMessage() = 0;

   protected:
    ~MessageHelper() = default;
  };

  // What a sub-listener keeps about one object during one change; owned by the host.
  class PrivateData {
   public:
    virtual ~PrivateData() = default;
    virtual void SnapshotWrite(IKXStream* stream) = 0;
    virtual void HandleMessages(MessageHelper& helper) = 0;
    virtual void RecordState(MessageHelper& helper) = 0;
    virtual void ReadWrite(IKXStream* stream) = 0;
  };

  using ClassFilter = bool (*)(ClassID cls);
  // A fresh data for the object of the helper's first message.
  using DataFactory = PrivateData* (*)(MessageHelper& helper);
  // A data made from the fields of a snapshot.
  using DataReader = PrivateData* (*)(IKXStream* stream);

  // The host's side (CM2MMessageListener gives it).
  // Whether the sub-listener wants messages of `protocol` about objects of `cls`.
  virtual bool GetMessagesFor(std::int32_t subListener, ClassID cls, ProtocolID protocol) = 0;
  // The first message for an object: makes the data and records the state before the change.
  virtual PrivateData* Message(std::int32_t subListener, MessageHelper& helper) = 0;
  // Reads a snapshot record that SnapshotWrite wrote (the reader reads the fields between the
  // base value and the end marker); null when the record is damaged.
  virtual PrivateData* SnapshotRead(std::int32_t subListener, IKXStream* stream) = 0;

  // The listener's side.
  virtual std::int32_t GetSubListenerCount() = 0;
  // Null lets every class through.
  virtual ClassFilter GetClassFilter(std::int32_t subListener) = 0;
  virtual std::span<const ProtocolID> GetProtocolList(std::int32_t subListener) = 0;
  // Further protocols that the sub-listener hears as well.
  virtual std::span<const ProtocolID> GetSecondProtocolList(std::int32_t /*subListener*/) { return {}; }
  virtual DataFactory GetDataFactory(std::int32_t subListener) = 0;
  virtual DataReader GetDataReader(std::int32_t subListener) = 0;

 protected:
  ~IM2MMessageListener() = default;
};

class CM2MMessageListener : public CKXUnknown<IM2MMessageListener> {
 public:
  explicit CM2MMessageListener(IBoss* boss) : CKXUnknown(boss) {}

  bool GetMessagesFor(std::int32_t subListener, ClassID cls, ProtocolID protocol) override;
  PrivateData* Message(std::int32_t subListener, MessageHelper& helper) override;
  PrivateData* SnapshotRead(std::int32_t subListener, IKXStream* stream) override;

  // Base of private data: one int32 of the host's (the sub-listener's index). The host SDK names it so.
  class myPrivateData : public PrivateData {  // NOLINT(readability-identifier-naming)
   public:
    static constexpr std::int32_t kSnapshotStart = 0x18BF3;
    static constexpr std::int32_t kSnapshotEnd = 0x18BF4;

    explicit myPrivateData(std::int32_t value = 0) : value_(value) {}
    // The start marker, the base value, the fields (ReadWrite), the end marker.
    void SnapshotWrite(IKXStream* stream) override;
    void HandleMessages(MessageHelper&) override {}
    void RecordState(MessageHelper&) override {}
    void ReadWrite(IKXStream*) override {}

    std::int32_t GetValue() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }

   private:
    std::int32_t value_;
  };
};

// On the root of each database.
class IM2MMessagePosting : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16132};
  // A message about `object` (any interface of its boss) on `protocol`, inside the running command.
  virtual void Post(const IKXUnknown* object, ProtocolID protocol) = 0;

 protected:
  ~IM2MMessagePosting() = default;
};
