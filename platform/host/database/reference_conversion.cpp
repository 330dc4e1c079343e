#include "tessaryn/reference_conversion.h"

#include "../session/session_state.h"
#include "tessaryn/session.h"

namespace host {

UID ConvertCopiedReference(IDataBase* source, UID uid, IDataBase* destination, bool create) {
  if (source == destination) return uid;
  if (!source || !destination || uid == kInvalidUID || !source->IsValidUID(uid)) return kInvalidUID;
  const ClassID cls = source->GetClass(uid);
  for (const auto& boss : ServiceProviders(kReferenceConverterService))
    if (Ref<IReferenceConverter> converter = Query<IReferenceConverter>(boss);
        converter && converter->HandlesClass(cls))
      return converter->ConvertReference(source, uid, destination, create);
  return kInvalidUID;
}

}  // namespace host
