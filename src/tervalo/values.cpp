#include "lumapage/tervalo/values.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "library.h"
#include "tervalo/suites.h"

namespace tvlo {

CTLFDoublePercentUnion::CTLFDoublePercentUnion(const char* text) {
  if (!text) return;
  if (const char* percentSign = std::strchr(text, '%')) {
    value = CTVReal(std::atof(std::string(text, percentSign).c_str()));
    percent = true;
  } else {
    value = CTVReal(std::atof(text));
  }
}

CTKPrivAttrs::CTKPrivAttrs(TervaloPrivAttrs* handle) : suite_(PrivAttrsSuite().table()) {
  error_.Fill(2, 1, TERVALO_STATUS_FAILURE);
  if (PrivAttrsSuite().Acquire() == 0) handle_ = handle;
}

void CTKPrivAttrs::AddAttribute(const char* name, const char* value) const {
  if (!handle_ || !PrivAttrsSuite().taken()) return;
  EntryOf<TervaloSetPrivAttrFn>(suite_, kTervaloSetPrivAttr)(handle_, 0, 0, name, value);
}

}  // namespace tvlo
