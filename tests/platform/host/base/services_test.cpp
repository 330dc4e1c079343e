/*
 * Reaches the XML, URI and hyphenation services through a running host session and checks their
 * results. XML is written into shared bytes by a writer from the utility boss and parsed back by
 * the default provider of the parser service. The session is global, so the fixture starts one
 * before each test and stops it afterwards.
 */
#include <gtest/gtest.h>

#include "tessaryn/host_session.h"
#include "tessaryn/hyphenation.h"
#include "tessaryn/session.h"
#include "tessaryn/uri.h"
#include "tessaryn/xml.h"

namespace {

// The XML and URI services as the plug-in reaches them: on the utility boss and as the provider
// of the parser service.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed start ends the test here with the host's own message, before the body asks for
    // services.
    host::Status started = host::Session::Start({});
    ASSERT_TRUE(started) << started.message;
  }
  void TearDown() override { host::Session::Stop(); }
};

TEST_F(ServicesTest, WriterAndParsersAreReachedThroughTheHost) {
  Ref<IXMLUtils> utils = UtilsBoss::QueryUtils<IXMLUtils>();
  ASSERT_TRUE(utils);
  CVirtualXferBytes bytes;
  Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
  Ref<IXMLOutStream> writer = utils->CreateXMLOutStream(out.get(), XMLEncoding::kUTF16);
  ASSERT_TRUE(writer);
  writer->PushWithAttributes(u"invoke", {{u"name", u"go"}});
  writer->WriteEmptyElement(u"arguments");
  // The "invoke" element is still open at this point; Close has to end it, or the parser below
  // would meet an incomplete document.
  writer->Close();

  Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
  ASSERT_TRUE(registry);
  // The registry returns a plain pointer whose reference passes to the caller, so it is adopted
  // without adding another.
  Ref<IKXUnknown> parserBoss =
      Ref<IKXUnknown>::Adopt(registry->QueryDefaultServiceProvider(kXMLParserService));
  ASSERT_TRUE(parserBoss);
  Ref<IXMLParser> parser = Query<IXMLParser>(parserBoss);
  ASSERT_TRUE(parser);
  Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);
  // The parser is not told that the text is UTF-16 and has to find that out from the bytes.
  std::unique_ptr<XMLDocument> document = parser->Parse(in.get());
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->GetRootElement()->GetAttribute(u"name")->View() == u"go");
  EXPECT_EQ(Query<IQ9ServiceProvider>(parserBoss)->GetServiceID(), kXMLParserService);

  EXPECT_TRUE(UtilsBoss::QueryUtils<ISAXServices>());
  Ref<IXMLDocumentUtils> documents = UtilsBoss::QueryUtils<IXMLDocumentUtils>();
  ASSERT_TRUE(documents);
  EXPECT_TRUE(documents->NewDocument());
  URI uri;
  ASSERT_TRUE(UtilsBoss::QueryUtils<IURIUtils>()->FolderToURI(TsFile(std::filesystem::path("/tmp")), uri));
  // The URI of a folder ends with a slash even though the path given has none.
  EXPECT_EQ(uri.GetURIW().ToUTF8(), "file:///tmp/");
}

}  // namespace

namespace {

// Places of "hyphenation" in the dictionary of a language, each the count of letters before it.
TEST_F(ServicesTest, WordsBreakWhereTheirLanguagesDictionaryAllows) {
  Ref<IHyphenationUtils> utils = UtilsBoss::QueryUtils<IHyphenationUtils>();
  ASSERT_TRUE(utils);
  // The limits are the fewest letters allowed before and after a break. "hyphenation" has 11
  // letters and breaks at 2 and 6: a minimum of 3 before drops place 2, and a minimum of 6 after
  // drops place 6, which leaves only 5. A language that contains a path gives no places, like an
  // unknown one. In the last word the first letter takes two bytes in UTF-8, yet "éli" ends at
  // place 3.
  struct Case {
    const char* language;
    const char16_t* word;
    std::int32_t before, after;
    std::vector<std::int32_t> places;
  } cases[] = {
      {"en", u"hyphenation", 2, 2, {2, 6}},
      {"en-US", u"Hyphenation", 2, 2, {2, 6}},  // capitals and a region
      {"en_us", u"hyphenation", 3, 2, {6}},
      {"en", u"hyphenation", 2, 6, {2}},
      {"xx", u"hyphenation", 2, 2, {}},  // no dictionary
      {"../en", u"hyphenation", 2, 2, {}},
      {"en", u"", 2, 2, {}},
      {"en", u"\u00e9limination", 2, 2, {3, 4, 6}},  // places count characters, not bytes
  };
  for (const Case& c : cases) {
    // Names the language in a failure, since the cases share one loop.
    SCOPED_TRACE(c.language);
    std::vector<std::int32_t> places;
    for (const HyphenationPoint& point :
         utils->Hyphenate(WideString(c.word), KXString(c.language), c.before, c.after)) {
      places.push_back(point.position);
      EXPECT_EQ(point.quality, HyphenationPoint::kFair);
    }
    EXPECT_EQ(places, c.places);
  }
}

}  // namespace
