#include "lumapage/naming.h"

namespace lumapage {

zov::String MakeIdentifierZOVString(const KXString& text) { return zov::String(MakeASCIIIdentifier(text)); }

zov::String MakeItemIdentifier(const UIDRef& item, const KXString& name, std::int32_t number) {
  return MakeIdentifierZOVString(MakePIName(item).Append("_").Append(name).Append("_").AppendNumber(number));
}

}  // namespace lumapage
