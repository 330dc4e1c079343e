#pragma once
// The names and literal texts of the generated parts of an export. Every writer builds the name of
// an object here, so two writers that name the same object agree.

#include <cstdint>
#include <string>

#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"
#include "tessaryn/xml.h"
#include "zov/zov_handle.h"

namespace lumapage {

// `prefix` followed by the item's UID in decimal (as a signed 32-bit value).
KXString AppendUIDToName(const KXString& prefix, const UIDRef& item);
// The item's name; else its default name, translated; else AppendUIDToName(prefix, item).
KXString GetPageItemName(const KXString& prefix, const UIDRef& item);
// True when no character is an ASCII letter or digit, an empty text included.
bool LacksAlphanumeric(const KXString& text);

// "PI" + UID: page items and their instances.
KXString MakePIName(const UIDRef& item);
// "PI" + UID + "_MP", and "_" + index for an index other than 0.
KXString MakeMotionName(const UIDRef& item, std::int32_t index);

// The name of a state of a multi-state object, else its number.
KXString GetMSOStateLabel(const UIDRef& object, std::uint32_t state);
// The object's name (else "MSO" + UID) + ":" + the state's label.
KXString MakeMSOStateName(const UIDRef& object, std::uint32_t state);
// "MSO" + UID + ":" + the state's label, whatever the object's name.
KXString MakeMSOStateUIDName(const UIDRef& object, std::uint32_t state);

// An identifier that the runtime and the symbol table accept: ASCII letters and digits stay, every
// other UTF-16 unit becomes "_", and a leading digit gets a "_" before it. Different texts can give
// the same identifier.
std::string MakeASCIIIdentifier(const KXString& text);
KXString MakeIdentifierKXString(const KXString& text);
// The identifier as a string atom of the graphics binding (which must be bound).
zov::String MakeIdentifierZOVString(const KXString& text);
// The identifier of "PI" + UID + "_" + name + "_" + number.
zov::String MakeItemIdentifier(const UIDRef& item, const KXString& name, std::int32_t number);

void AddXMLAttribute(IXMLOutStream::AttributeList& attributes, const KXString& name, const KXString& value);

// "#RRGGBB" with `hashForm`, else "0xRRGGBB"; components 0 to 255.
KXString FormatColorLiteral(std::uint16_t red, std::uint16_t green, std::uint16_t blue, bool hashForm);
// Components 0.0 to 1.0, scaled to 255 and truncated (0.5 gives 7F); out of range is clamped.
KXString FormatColorLiteralFromFloats(float red, float green, float blue, bool hashForm);

}  // namespace lumapage
