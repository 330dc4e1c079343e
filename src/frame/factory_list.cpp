/*
 * Keeps the record list's head in a function-local static, returned by reference so that callers
 * can relink it.
 */
#include "lumapage/factory_record.h"

namespace lumapage {

FactoryRecord*& FactoryListHead() {
  static FactoryRecord* head = nullptr;
  return head;
}

}  // namespace lumapage
