#pragma once
// Objects copied into another database take their references along: each reference to an object
// outside the copy passes through the converter of the referenced object's class.

#include "tessaryn/database.h"

// On a boss of the reference-converter service.
class IReferenceConverter : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000215};
  virtual bool HandlesClass(ClassID cls) const = 0;
  // The object of `destination` that a copy of the reference to `uid` of `source` names; with
  // `create` the converter may make one there. kInvalidUID when there is none.
  virtual UID ConvertReference(IDataBase* source, UID uid, IDataBase* destination, bool create) = 0;

 protected:
  ~IReferenceConverter() = default;
};

// On a boss of the reference-notifier service: how references to the objects of a class count.
class IRIDXNotifierHandler : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000216};
  enum Mode : std::int32_t { kUsage = 2 };
  enum Answer : std::int32_t { kNoOpinion = 1, kUses = 2, kDoesNotUse = 3 };
  // One holder of a reference: the object, and its implementation that holds it.
  struct Reference {
    UID holder;
    ImplementationID implementation;
  };
  virtual bool HandlesClass(std::int32_t mode, ClassID cls) const = 0;
  virtual std::int32_t Classify(std::int32_t mode, IDataBase* database, UID uid,
                                const Reference& reference) = 0;

 protected:
  ~IRIDXNotifierHandler() = default;
};

// On the utility boss: whether an object is in use, as its class's notifier handler counts the
// references to it (any reference counts for a class that none handles).
class IUsageUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1612A};
  virtual bool IsUsed(IDataBase* database, UID uid) const = 0;

 protected:
  ~IUsageUtils() = default;
};

namespace host {
// A reference within one database stays; otherwise the first converter that handles the class of
// the referenced object answers, and a reference that none handles becomes kInvalidUID.
UID ConvertCopiedReference(IDataBase* source, UID uid, IDataBase* destination, bool create);
}  // namespace host
