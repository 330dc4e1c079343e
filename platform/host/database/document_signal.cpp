/*
 * Registers both signal implementations as not persistent and, from a static declaration, binds
 * them to one boss class, so a responder holding the signal manager can query the same boss for
 * the document and its recorded versions.
 */
#include "document_signal.h"

#include "../object_model/host_classes.h"
#include "../object_model/host_implementations.h"
#include "../object_model/host_registry.h"

TESSARYN_HOST_IMPLEMENTATION(host::SignalManager, host::kSignalManagerImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::DocumentSignalData, host::kDocumentSignalDataImpl.Get(), false)

namespace {
::host::HostDeclaration signalClass{[] {
  host::DeclareHostClass({host::kSignalManagerClass,
                          kInvalidClass,
                          {{ISignalMgr::kDefaultIID, host::kSignalManagerImpl},
                           {IDocumentSignalData::kDefaultIID, host::kDocumentSignalDataImpl}},
                          "signal manager"});
}};
}  // namespace
