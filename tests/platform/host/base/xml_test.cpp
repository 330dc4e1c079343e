/*
 * Checks the XML writer, the document parser and the SAX parser on streams held in memory. Output
 * is collected by Written, and input goes through Parse, which gives no document on failure and
 * leaves the reason in the global error code. That code is shared by the whole program, so the
 * XMLTest fixture sets it to success around each test. Several tests feed the writer's bytes or
 * handmade ones to the parser and compare the text that comes out.
 */
#include <gtest/gtest.h>

#include <string>

#include "tessaryn/command.h"
#include "xml/xml_services.h"

namespace {

std::string UTF8(std::u16string_view text) { return WideString(text).ToUTF8(); }

// Puts the low byte first whatever the machine's own order, and adds no byte order mark: U+263A
// becomes 3A 26.
std::vector<std::uint8_t> UTF16LE(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(std::uint8_t(unit));
    bytes.push_back(std::uint8_t(unit >> 8));
  }
  return bytes;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Writes with `write` and answers the bytes.
template <class F>
std::vector<std::uint8_t> Written(XMLEncoding encoding, F write) {
  // The bytes are declared first so that they outlive the stream and the writer that fill them.
  CVirtualXferBytes bytes;
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
  Ref<IXMLOutStream> writer = host::NewXMLOutStream(stream.get(), encoding);
  write(*writer);
  // Close writes the end tags of elements left open, so it has to come before the bytes are taken.
  writer->Close();
  return bytes.Bytes();
}

std::string WrittenUTF8(bool indent, auto write) {
  std::vector<std::uint8_t> bytes = Written(XMLEncoding::kUTF8, [&](IXMLOutStream& out) {
    // Indenting is chosen before the first element is written.
    out.SetIndent(indent);
    write(out);
  });
  return {bytes.begin(), bytes.end()};
}

std::unique_ptr<XMLDocument> Parse(const std::vector<std::uint8_t>& bytes) {
  // The stream reads the caller's bytes in place, so they must last through the parse. The
  // document is used after a temporary input has gone, so it must not point into them.
  Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
  return host::ParseXMLDocument(stream.get());
}

class XMLTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorUtils::KXSetGlobalErrorCode(kSuccess); }
  void TearDown() override { ErrorUtils::KXSetGlobalErrorCode(kSuccess); }
};

TEST_F(XMLTest, WriterKeepsAttributeOrderAndIndentsOnlyBetweenElements) {
  std::string text = WrittenUTF8(true, [](IXMLOutStream& out) {
    out.PushWithAttributes(u"AnimationCore",
                           {{u"TimeScale", u"24000"}, {u"duration", u"48000"}, {u"Version", u"1"}});
    out.WriteEmptyElement(u"TimeMap", {{u"type", u"Quadratic"}, {u"strength", u"0"}});
    out.Push(u"name");
    out.Write(u"text stays as it is");
    // An element that holds text gets no line breaks inside, since they would become part of that
    // text.
    out.WriteEmptyElement(u"inner");
    out.Pop();
    out.Push(u"open");  // left open: Close ends it
  });
  // An element opened with Push keeps a start and an end tag even when empty, while
  // WriteEmptyElement gives the short form.
  EXPECT_EQ(text,
            "<AnimationCore TimeScale=\"24000\" duration=\"48000\" Version=\"1\">\n"
            "\t<TimeMap type=\"Quadratic\" strength=\"0\"/>\n"
            "\t<name>text stays as it is<inner/></name>\n"
            "\t<open></open>\n"
            "</AnimationCore>");
  EXPECT_EQ(WrittenUTF8(false,
                        [](IXMLOutStream& out) {
                          out.Push(u"a");
                          // XML forbids repeating an attribute name, so the later value wins and
                          // takes the place of the first: x="3" comes before y="2".
                          out.WriteEmptyElement(u"b", {{u"x", u"1"}, {u"y", u"2"}, {u"x", u"3"}});
                          out.Pop();
                        }),
            "<a><b x=\"3\" y=\"2\"/></a>");
}

TEST_F(XMLTest, UTF16OutputHasNoMarkAndNoDeclaration) {
  std::vector<std::uint8_t> bytes = Written(XMLEncoding::kUTF16, [](IXMLOutStream& out) {
    out.SetIndent(false);
    out.WriteEmptyElement(u"AnimationCore", {{u"name", u"\u00e9\U0001F600"}});
  });
  // Comparing all the bytes shows that nothing comes before the first tag.
  EXPECT_EQ(bytes, UTF16LE(u"<AnimationCore name=\"\u00e9\U0001F600\"/>"));
}

TEST_F(XMLTest, HostileTextRoundTripsEscaped) {
  const std::u16string hostile = u"a\"b'c<d>e&amp;f\ng\r\nh\ti]]>j\x01k\uFFFEl\xD800m\U0001F600";
  // U+0001, U+FFFE and the lone surrogate cannot appear in XML, so each becomes U+FFFD. Tabs and
  // line ends must return unchanged, although a parser turns raw ones in attributes into spaces.
  // The text "&amp;" also comes back as five characters, so its ampersand has to be escaped again.
  const std::u16string expected = u"a\"b'c<d>e&amp;f\ng\r\nh\ti]]>j\uFFFDk\uFFFDl\uFFFDm\U0001F600";
  for (XMLEncoding encoding : {XMLEncoding::kUTF8, XMLEncoding::kUTF16}) {
    std::vector<std::uint8_t> bytes = Written(encoding, [&](IXMLOutStream& out) {
      out.PushWithAttributes(u"root", {{u"value", hostile}, {u"bad<name", u"x"}});
      out.Write(hostile);
      out.Pop();
    });
    std::unique_ptr<XMLDocument> document = Parse(bytes);
    ASSERT_TRUE(document) << ErrorUtils::KXGetGlobalErrorCode();
    XMLElement* root = document->GetRootElement();
    // The fallback makes a missing attribute show up as a mismatch and not as a crash.
    EXPECT_EQ(UTF8(root->GetAttribute(u"value").value_or(u"").View()), UTF8(expected));
    EXPECT_EQ(UTF8(root->GetText().View()), UTF8(expected));
    // A character that may not stand in a name is replaced by an underscore.
    EXPECT_TRUE(root->GetAttribute(u"bad_name"));
  }
}

TEST_F(XMLTest, ParsesEveryAcceptedEncodingAndForm) {
  const std::u16string document =
      u"<Root a='1' b=\"two\">\n  <Child n=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x263A;\"/>\n"
      u"  <Child n=\"2\"></Child>\n  <Other>x &amp; y</Other>\n</Root>\n";
  const std::u16string declared = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + document;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Written low byte first, the mark U+FEFF becomes the bytes FF FE.
  std::vector<std::uint8_t> withMark = UTF16LE(u"\uFEFF" + document);
  std::vector<std::uint8_t> declaredWithMark = UTF16LE(u"\uFEFF" + declared);
  std::vector<std::uint8_t> bigEndian;
  // The same units with the high byte first, so the mark comes out as FE FF.
  for (char16_t unit : u"\uFEFF" + document) {
    bigEndian.push_back(std::uint8_t(unit >> 8));
    bigEndian.push_back(std::uint8_t(unit));
  }
  // The bare forms carry neither mark nor declaration, so the parser must tell UTF-16 from the
  // bytes alone, even when white space comes before the first tag.
  const Case cases[] = {
      {"UTF-16LE bare", UTF16LE(document)},
      {"UTF-16LE with mark", withMark},
      {"UTF-16LE declared", UTF16LE(declared)},
      {"UTF-16LE declared with mark", declaredWithMark},
      {"UTF-16LE, white space first", UTF16LE(u"\n " + document)},
      {"UTF-16BE with mark", bigEndian},
      {"UTF-8", Bytes(WideString(document).ToUTF8())},
      {"UTF-8 with mark, declared",
       Bytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + WideString(document).ToUTF8())},
      {"Latin-1 declared", Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                                 WideString(document).ToUTF8().replace(0, 5, "<Root c=\x27\xE9\x27"))},
  };
  for (const Case& c : cases) {
    std::unique_ptr<XMLDocument> parsed = Parse(c.bytes);
    ASSERT_TRUE(parsed) << c.name << ": " << std::hex << ErrorUtils::KXGetGlobalErrorCode();
    XMLElement* root = parsed->GetRootElement();
    EXPECT_EQ(UTF8(parsed->GetRootName().View()), "Root") << c.name;
    EXPECT_EQ(UTF8(root->GetAttribute(u"a")->View()), "1") << c.name;
    EXPECT_EQ(UTF8(root->GetAttribute(u"b")->View()), "two") << c.name;
    // The line breaks between the elements do not count as children. The test stops here on a
    // wrong count because the indexes below rely on it.
    ASSERT_EQ(root->Children().size(), 3u) << c.name;
    EXPECT_EQ(UTF8(root->Children()[0]->GetAttribute(u"n")->View()), "<&>\"'A\u263A") << c.name;
    EXPECT_EQ(UTF8(root->Children()[1]->GetAttribute(u"n")->View()), "2") << c.name;
    EXPECT_EQ(UTF8(root->Children()[2]->GetName().View()), "Other") << c.name;
    EXPECT_EQ(UTF8(root->Children()[2]->GetText().View()), "x & y") << c.name;
    EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kSuccess) << c.name;
    // Only the Latin-1 case has this attribute: its start tag is replaced to add the single byte
    // E9, which must arrive as U+00E9.
    if (std::optional<WideString> latin = root->GetAttribute(u"c")) {
      EXPECT_EQ(UTF8(latin->View()), "\u00e9");
    }
  }
}

TEST_F(XMLTest, MalformedOrHostileTextGivesNoDocumentAndAParserCode) {
  std::string deep;
  // These tags are never closed either, but the expected code is the one for depth, so the limit
  // must strike before the end of the text is reached.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // Each level repeats the one below ten times, so lol3 alone would grow to 100 copies. The
  // expected code shows that the declaration itself is refused.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>";
  struct Case {
    const char* name;
    std::string text;
    ErrorCode code;  // 0: any parser code
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"unclosed", "<a><b></a>", 0},
      {"two roots", "<a/><b/>", 0},
      {"bad entity", "<a>&nope;</a>", 0},
      {"forbidden reference", "<a>&#1;</a>", 0},
      {"billion laughs", laughs, kXMLErrorEntityDeclared},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
       kXMLErrorEntityDeclared},
      {"external DTD reference", "<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\"><a>&x;</a>",
       kXMLErrorUnexpandedEntity},
      {"deep nesting", deep, kXMLErrorTooDeep},
  };
  for (const Case& c : cases) {
    // Clearing the code for each case ensures that the code read below comes from this parse.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(Parse(Bytes(c.text))) << c.name;
    ErrorCode code = ErrorUtils::KXGetGlobalErrorCode();
    if (c.code) {
      EXPECT_EQ(code, c.code) << c.name;
    }
    // Parser codes lie strictly between the base and the base plus 0x100.
    EXPECT_TRUE(code > kXMLParserErrorBase && code < kXMLParserErrorBase + 0x100) << c.name << " " << code;
  }
  // A failure leaves nothing behind for the next parse, and success leaves the code alone.
  ErrorUtils::KXSetGlobalErrorCode(kXMLErrorTooDeep);
  EXPECT_TRUE(Parse(Bytes("<a><b/></a>")));
  // Success does not clear an old code, so a caller must judge by the returned document and not by
  // the code alone.
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kXMLErrorTooDeep);
}

TEST_F(XMLTest, DTDDefaultsAreNotExpanded) {
  std::unique_ptr<XMLDocument> parsed =
      Parse(Bytes("<!DOCTYPE a [<!ATTLIST a injected CDATA \"yes\">]><a given=\"1\"/>"));
  ASSERT_TRUE(parsed);
  // A parser that applied the DTD would add this attribute with the value "yes", though the
  // element never gives it.
  EXPECT_FALSE(parsed->GetRootElement()->GetAttribute(u"injected"));
  EXPECT_TRUE(parsed->GetRootElement()->GetAttribute(u"given"));
}

// Turns each callback into a piece of one string, so that a single comparison checks the order of
// the events as well as their contents.
class Recorder final : public ISAXContentHandler {
 public:
  void StartDocument() override { log += "["; }
  void EndDocument() override { log += "]"; }
  void StartElement(const WideString& uri, const WideString& local, const WideString& qName,
                    const ISAXAttributes& attributes) override {
    // The three names are kept apart by bars: namespace, local name, and the name as written with
    // its prefix.
    log += "<" + UTF8(uri.View()) + "|" + UTF8(local.View()) + "|" + UTF8(qName.View());
    for (std::size_t i = 0; i < attributes.GetLength(); ++i)
      log += " " + UTF8(attributes.GetName(i).View()) + "=" + UTF8(attributes.GetValue(i).View());
    log += ">";
  }
  void EndElement(const WideString&, const WideString& local, const WideString&) override {
    log += "</" + UTF8(local.View()) + ">";
  }
  void Characters(const WideString& text) override { log += "'" + UTF8(text.View()) + "'"; }
  std::string log;
};

TEST_F(XMLTest, SAXReportsNamespacesAndWholeTextRuns) {
  Recorder recorder;
  std::vector<std::uint8_t> bytes = Bytes(
      "<f:flow xmlns:f=\"urn:flow\" xmlns=\"urn:plain\" f:id=\"7\" "
      "n=\"1\"><p>a&amp;b<![CDATA[<c>]]></p></f:flow>");
  Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
  ASSERT_EQ(host::ParseXML(stream.get(), &recorder), kSuccess);
  // The xmlns declarations are not reported as attributes. The text, the entity and the CDATA
  // section arrive in one Characters call, which is why there is only one pair of quotes.
  EXPECT_EQ(recorder.log, "[<urn:flow|flow|f:flow f:id=7 n=1><urn:plain|p|p>'a&b<c>'</p></flow>]");
}

}  // namespace
