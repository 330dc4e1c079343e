#pragma once
// Inside the host only: the numbers of the host's own implementations, in its private range.

#include "tessaryn/ids.h"

namespace host {

inline constexpr ImplementationID kSessionImpl{0x7F200001};
inline constexpr ImplementationID kImplementationRegistryImpl{0x7F200002};
inline constexpr ImplementationID kServiceRegistryImpl{0x7F200003};
inline constexpr ImplementationID kConversionServicesImpl{0x7F200004};
inline constexpr ImplementationID kSubjectImpl{0x7F200005};
inline constexpr ImplementationID kChangeBroadcastImpl{0x7F200006};
inline constexpr ImplementationID kModelMessagePostingImpl{0x7F200007};
inline constexpr ImplementationID kReferenceIterationImpl{0x7F200008};
inline constexpr ImplementationID kCommandSequenceImpl{0x7F200009};
inline constexpr ImplementationID kSignalManagerImpl{0x7F20000A};
inline constexpr ImplementationID kDocumentSignalDataImpl{0x7F20000B};
inline constexpr ImplementationID kWorkspaceImpl{0x7F20000C};

// The small value interfaces. The stored UID list has a published number.
inline constexpr ImplementationID kIntDataImpl{0x7F200010};
inline constexpr ImplementationID kBoolDataImpl{0x7F200011};
inline constexpr ImplementationID kUIDRefDataImpl{0x7F200012};
inline constexpr ImplementationID kUIDListDataImpl{0x104};
inline constexpr ImplementationID kStringDataImpl{0x7F200013};
inline constexpr ImplementationID kFileDataImpl{0x7F200014};

}  // namespace host
