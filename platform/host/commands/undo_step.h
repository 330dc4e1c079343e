#pragma once
// Inside the host only: what one outermost command or sequence changed in one database, enough to
// take it back and to do it again.

#include <algorithm>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "../object_model/boss.h"
#include "tessaryn/command.h"

namespace host {

// The stored form of every persistent implementation of an object.
struct ObjectState {
  std::vector<StoredImplementation> implementations;
  bool operator==(const ObjectState& other) const {
    return std::ranges::equal(implementations, other.implementations, [](const auto& a, const auto& b) {
      return a.id == b.id && a.bytes == b.bytes;
    });
  }
};

// An implementation's data before the change (taken at its first PreDirty) and after it.
struct DataChange {
  UID uid;
  ImplementationID implementation;
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> after;
};

// An object made or deleted; the boss itself is kept so that it comes back as it was.
struct ObjectChange {
  enum class Kind { kCreated, kDeleted } kind;
  UID uid;
  ClassID cls;
  Ref<Boss> boss;
  ObjectState state;  // deleted: before the deletion; created: at the end of the step
};

struct UndoStep {
  KXString name;
  std::vector<std::variant<DataChange, ObjectChange>> changes;
  std::vector<Ref<ICommand>> commands;  // notified again after undo and redo
  std::set<std::pair<UID, ImplementationID>> snapshotted;
  std::set<UID> created;

  bool Empty() const { return changes.empty(); }
};

}  // namespace host
