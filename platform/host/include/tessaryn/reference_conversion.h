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

namespace host {
// A reference within one database stays; otherwise the first converter that handles the class of
// the referenced object answers, and a reference that none handles becomes kInvalidUID.
UID ConvertCopiedReference(IDataBase* source, UID uid, IDataBase* destination, bool create);
}  // namespace host
