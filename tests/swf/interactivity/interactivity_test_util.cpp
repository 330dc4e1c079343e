/*
 * Starts a host, makes interactivity managers over small documents and reads their serialized
 * description back as a tree of Element values that tests can compare as text. SetUp creates one
 * command object whose export preferences the test's managers share, so a test adjusts them
 * through Preferences() before it makes a manager. Describe has the manager build its frame class
 * list, serializes the description with it and passes the bytes to ParseXML, where TreeBuilder
 * assembles the tree from the parser's events.
 */
#include "interactivity_test_util.h"

#include "drw/drw_library.h"
#include "lumapage/export_ids.h"
#include "support/test_host.h"
#include "swf/interactivity/document_description.h"
#include "tessaryn/command.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "tessaryn/xml.h"

namespace lumapage::testing {

namespace {

// Keeps the elements that are still open on a stack, the innermost last. For an App holding
// Frames, the end of Frames moves it into App, and the end of App empties the stack and makes App
// the root.
class TreeBuilder final : public ISAXContentHandler {
 public:
  void StartElement(const WideString&, const WideString&, const WideString& name,
                    const ISAXAttributes& attributes) override {
    Element element{name.ToUTF8(), {}, {}};
    for (std::size_t i = 0; i < attributes.GetLength(); ++i)
      element.attributes.emplace_back(attributes.GetName(i).ToUTF8(), attributes.GetValue(i).ToUTF8());
    open_.push_back(std::move(element));
  }
  void EndElement(const WideString&, const WideString&, const WideString&) override {
    // The element is moved out before the pop destroys its slot. It joins its parent only now,
    // when its own children are complete.
    Element done = std::move(open_.back());
    open_.pop_back();
    if (open_.empty()) {
      root_ = std::move(done);
    } else {
      open_.back().children.push_back(std::move(done));
    }
  }
  // Text content is dropped, so tests see names, attributes and nesting only.
  void Characters(const WideString&) override {}
  Element root_;

 private:
  std::vector<Element> open_;
};

}  // namespace

// An absent attribute gives nullopt, which stays distinct from one that is present but empty.
std::optional<std::string> Element::Attr(std::string_view key) const {
  for (const auto& [n, v] : attributes)
    if (n == key) return v;
  return std::nullopt;
}

std::string Element::AttributeText() const {
  std::string text;
  for (const auto& [n, v] : attributes) {
    if (!text.empty()) text += ' ';
    text.append(n).append("=").append(v);
  }
  return text;
}

// The pointer refers into this element's own children, so it is valid only while the element lives
// unchanged. It is null when no child has the name.
const Element* Element::Child(std::string_view childName) const {
  for (const Element& child : children)
    if (child.name == childName) return &child;
  return nullptr;
}

std::vector<std::string> Element::ChildNames() const {
  std::vector<std::string> names;
  for (const Element& child : children) names.push_back(child.name);
  return names;
}

Element ParseXML(std::span<const std::uint8_t> bytes) {
  Ref<ISAXServices> sax = UtilsBoss::QueryUtils<ISAXServices>();
  Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
  TreeBuilder tree;
  // The non-fatal check is needed because the function returns a value. On failure the message
  // shows the raw bytes.
  EXPECT_TRUE(sax && sax->ParseStream(stream.get(), &tree)) << std::string(bytes.begin(), bytes.end());
  return tree.root_;
}

void InteractivityTest::SetUp() {
  StartHost();
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  // The command only carries a copy of the preferences and is not processed here, so the session's
  // own settings stay as they were.
  carrier_ = CmdUtils::CreateCommand(kSetSWFSessionPrefsCmdBoss);
  Ref<ISWFExportPreferences> prefs = Query<ISWFExportPreferences>(carrier_);
  ASSERT_TRUE(prefs);
  prefs->CopyFrom(QuerySessionPreferences<ISWFExportPreferences>().get());
  prefs->SetPageTransition(kInvalidClass);
  BookOptions book = prefs->GetBookOptions();
  book.book = false;
  prefs->SetBookOptions(book);
  prefs->SetPreloader(false);
  prefs->SetExportSpreads(true);
  prefs->SetTransparentBackground(false);
}

// Some tests point the host at a scratch presets folder, which would otherwise carry over into the
// next test.
void InteractivityTest::TearDown() { host::SetPresetsFolder(std::nullopt); }

Ref<ISWFExportPreferences> InteractivityTest::Preferences() { return Query<ISWFExportPreferences>(carrier_); }

UIDList Spreads(IDataBase* document) {
  UIDList spreads(document);
  Ref<ISpreadList> list = Query<ISpreadList>(UIDRef{document, document->GetRootUID()});
  // Without a spread list the condition fails at once and the result is empty.
  for (std::int32_t i = 0; list && i < list->GetSpreadCount(); ++i)
    spreads.push_back(list->GetNthSpreadUID(i));
  return spreads;
}

UIDRef PageOfSpread(IDataBase* document, std::int32_t spread, std::int32_t page) {
  Ref<ISpread> s = Query<ISpread>(Spreads(document).GetRef(std::size_t(spread)));
  return {document, s->GetNthPageUID(page)};
}

GraphicsSmartPtr<LumoInteractivityManagerImpl> InteractivityTest::Manager(IDataBase* document,
                                                                          AssetManager* assets) {
  return Manager(Spreads(document), assets);
}

GraphicsSmartPtr<LumoInteractivityManagerImpl> InteractivityTest::Manager(const UIDList& listed,
                                                                          AssetManager* assets) {
  return MakeGraphicsObject<LumoInteractivityManagerImpl>(listed, 800, 600, Preferences(), assets);
}

Element InteractivityTest::Describe(LumoInteractivityManagerImpl& manager,
                                    const DescriptionOptions& options) {
  std::vector<zov::String> names = manager.BuildFrameClassList();
  SerializedDescription description = SerializeDocumentDescription(manager, names, options);
  EXPECT_EQ(description.result, kSuccess);
  // A failed description has already been reported above; the caller then gets an element with no
  // name and no children.
  if (!description.bytes) return {};
  return ParseXML(description.bytes.bytes());
}

}  // namespace lumapage::testing
