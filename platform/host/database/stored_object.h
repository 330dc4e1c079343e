#pragma once
// Inside the host only: an object as a database file stores it, before it becomes a live boss.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../object_model/boss.h"
#include "tessaryn/database.h"

namespace host {

struct StoredObject {
  UID uid;
  ClassID cls;
  std::vector<StoredImplementation> implementations;
};

// Runs, in version order, the conversion providers' steps from the recorded data versions on; drops
// objects converted to kInvalidClass and data converted to kInvalidImpl. `stepDone` hears the
// objects after each step (the database answers their classes). Answers an error text, empty when
// all went well.
std::string ConvertStoredObjects(IDataBase& database, std::vector<StoredObject>& objects,
                                 const std::map<PluginID, VersionID>& recorded,
                                 const std::function<void(const std::vector<StoredObject>&)>& stepDone);

}  // namespace host
