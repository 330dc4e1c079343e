#pragma once
// Inside the host only: the XML services behind the utility interfaces, callable directly.

#include "tessaryn/xml.h"

namespace host {

// Classes of the host's private range, beside those of object_model/host_classes.h.
inline constexpr ClassID kXMLOutStreamClass{0x7F100070};
inline constexpr ClassID kXMLParserProviderClass{0x7F100071};  // provider of service 0x17C05

inline constexpr ImplementationID kXMLUtilsImpl{0x7F400001};
inline constexpr ImplementationID kSAXServicesImpl{0x7F400002};
inline constexpr ImplementationID kXMLDocumentUtilsImpl{0x7F400003};
inline constexpr ImplementationID kXMLParserImpl{0x7F400004};
inline constexpr ImplementationID kXMLParserProviderImpl{0x7F400005};
inline constexpr ImplementationID kURIUtilsImpl{0x7F400006};

// A writer into `stream` (which it holds), or none without a stream.
Ref<IXMLOutStream> NewXMLOutStream(IKXStream* stream, XMLEncoding encoding);
// Parses the rest of `stream` into `handler`. Answers kSuccess, or the parser code, which is then
// also the global error code. A handler's exception ends the parse and passes on.
ErrorCode ParseXML(IKXStream* stream, ISAXContentHandler* handler);
// The document of `stream`, or none (with the global error code set).
std::unique_ptr<XMLDocument> ParseXMLDocument(IKXStream* stream);

}  // namespace host
