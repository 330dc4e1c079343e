// The XML and URI services on the utility boss, and the parser's service provider.

#include "xml_services.h"

#include "../object_model/host_classes.h"
#include "../object_model/host_registry.h"
#include "tessaryn/uri.h"

namespace {

// Keeps no state: creation is passed straight to NewXMLOutStream, so a missing stream, or one
// opened for reading, gives an empty reference here too.
class XMLUtils final : public CKXUnknown<IXMLUtils> {
 public:
  explicit XMLUtils(IBoss* boss) : CKXUnknown(boss) {}
  Ref<IXMLOutStream> CreateXMLOutStream(IKXStream* stream, XMLEncoding encoding) override {
    return host::NewXMLOutStream(stream, encoding);
  }
};

// The answer is reduced to yes or no; on a parse failure the reason is left in the global error
// code by ParseXML.
class SAXServices final : public CKXUnknown<ISAXServices> {
 public:
  explicit SAXServices(IBoss* boss) : CKXUnknown(boss) {}
  bool ParseStream(IKXStream* stream, ISAXContentHandler* handler) override {
    return host::ParseXML(stream, handler) == kSuccess;
  }
};

// Hands out an empty document that belongs to the caller and has no root until one is appended.
class XMLDocumentUtils final : public CKXUnknown<IXMLDocumentUtils> {
 public:
  explicit XMLDocumentUtils(IBoss* boss) : CKXUnknown(boss) {}
  std::unique_ptr<XMLDocument> NewDocument() override { return std::make_unique<XMLDocument>(); }
};

class URIUtils final : public CKXUnknown<IURIUtils> {
 public:
  explicit URIUtils(IBoss* boss) : CKXUnknown(boss) {}
  bool FolderToURI(const TsFile& folder, URI& uri) override {
    // On an invalid folder `uri` keeps its former value, so the result has to be checked before it
    // is used.
    if (!folder.IsValid()) return false;
    uri = URI::FromFolder(folder);
    return true;
  }
};

// The caller owns the document; null means failure, with the cause in the global error code.
class XMLParser final : public CKXUnknown<IXMLParser> {
 public:
  explicit XMLParser(IBoss* boss) : CKXUnknown(boss) {}
  std::unique_ptr<XMLDocument> Parse(IKXStream* stream) override { return host::ParseXMLDocument(stream); }
};

// Carries just the service ID and name. The parsing is done by XMLParser, declared on the same
// class below.
class XMLParserProvider final : public CServiceProvider {
 public:
  explicit XMLParserProvider(IBoss* boss) : CServiceProvider(boss, kXMLParserService, "XML parser") {}
};

}  // namespace

// Ties each C++ class to its implementation ID. The declarations below refer to these IDs, so a
// new service needs an entry in both places.
TESSARYN_HOST_IMPLEMENTATION(XMLUtils, host::kXMLUtilsImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(SAXServices, host::kSAXServicesImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(XMLDocumentUtils, host::kXMLDocumentUtilsImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(URIUtils, host::kURIUtilsImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(XMLParser, host::kXMLParserImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(XMLParserProvider, host::kXMLParserProviderImpl.Get(), false)

static ::host::HostDeclaration xmlServices{[] {
  // These four join the existing utility class, while the parser gets a class of its own because
  // it is found as a service provider.
  host::DeclareHostAddIn(host::kUtilsClass, {{IXMLUtils::kDefaultIID, host::kXMLUtilsImpl},
                                             {ISAXServices::kDefaultIID, host::kSAXServicesImpl},
                                             {IXMLDocumentUtils::kDefaultIID, host::kXMLDocumentUtilsImpl},
                                             {IURIUtils::kDefaultIID, host::kURIUtilsImpl}});
  host::DeclareHostClass({host::kXMLParserProviderClass,
                          kInvalidClass,
                          {{IXMLParser::kDefaultIID, host::kXMLParserImpl},
                           {IQ9ServiceProvider::kDefaultIID, host::kXMLParserProviderImpl}}});
  // Names the class declared just above as the provider for this service ID, the same one
  // XMLParserProvider passes to its base.
  host::DeclareHostService(kXMLParserService, host::kXMLParserProviderClass);
}};
