#pragma once
// Inside the host only: what the running session offers the rest of the host.

#include <map>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/host_testing.h"

namespace host {

// The current data version of each loaded plug-in that declares one.
std::map<PluginID, VersionID> CurrentDataVersions();
// The provider bosses of a service, in declaration order (made once per session).
std::vector<Ref<IKXUnknown>> ServiceProviders(ServiceID service);
// The database being opened and converted, for the session's conversion services.
void SetDataBaseBeingConverted(IDataBase* database);
IDataBase* DataBaseBeingConverted();

// The tests' journal, or null when no test asked for it: an ordinary run keeps none.
testing::Journal* KeptJournal();
std::optional<std::size_t> FileWriteLimit();

}  // namespace host
