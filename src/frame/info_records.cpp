/*
 * Stores a reference-counted object in a dictionary, together with the callbacks through which the
 * dictionary can add and drop references to it.
 */
#include "lumapage/info_records.h"

#include "drw/drw_interfaces.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

// Both callbacks cast straight back from void, so the stored pointer must have been a
// GraphicsRefCountedObject pointer.
void RetainRecord(void* object) { static_cast<GraphicsRefCountedObject*>(object)->AddRef(); }
void ReleaseRecord(void* object) { static_cast<GraphicsRefCountedObject*>(object)->Release(); }

}  // namespace

void SetDictionaryObjectEntry(ZOVObject dictionary, const char* key, GraphicsRefCountedObject* object) {
  DRWDictionaryValue value{kDRWObject, 0, object, &RetainRecord, &ReleaseRecord};
  zov::Check(zov::Procs<drw::DictionaryProcs>().Set(dictionary, zov::String(key).get(), &value));
}

}  // namespace lumapage
