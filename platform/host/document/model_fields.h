#pragma once
// Inside the host only: the two helpers that every part of the document model uses.

#include "tessaryn/unknown.h"

namespace host {

// An interface of the live boss of a UID, or an empty handle.
template <class T>
Ref<T> At(IDataBase* database, UID uid) {
  return Query<T>(UIDRef{database, uid});
}

// Stored fields change only through this: the object is pre-dirtied, and only when the value
// changes.
template <class T, class Field, class Value>
bool SetField(CKXUnknown<T>* self, Field& field, const Value& value) {
  if (field == value) return false;
  self->PreDirty();
  field = value;
  return true;
}

}  // namespace host
