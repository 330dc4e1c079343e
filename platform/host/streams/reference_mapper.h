#pragma once
// Inside the host only: a recorder that also says what each reference read names instead, for data
// read into another database.

#include "tessaryn/stream.h"

namespace host {

class ReferenceMapper : public IReferenceRecorder {
 public:
  virtual UID MapReference(UID referenced) = 0;

 protected:
  ~ReferenceMapper() = default;
};

}  // namespace host
