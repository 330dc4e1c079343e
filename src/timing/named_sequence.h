#pragma once
// The one way event timing opens a command sequence: named with a message key, or unnamed.

#include "tessaryn/command.h"

namespace lumapage {

// A command sequence under a message key; ended on every way out, or by End.
class NamedSequence {
 public:
  explicit NamedSequence(const char* nameKey = nullptr) {
    if (nameKey) Name(nameKey);
  }
  void Name(const char* nameKey) {
    if (sequence_) sequence_->SetName(KXString(nameKey, KXString::Translation::kTranslatable));
  }
  ErrorCode End() { return sequence_.End(); }

 private:
  SequencePtr sequence_;
};

}  // namespace lumapage
