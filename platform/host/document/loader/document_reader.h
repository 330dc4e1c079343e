#pragma once
// Reads a description into a new document: one reader for each kind of item, beside those for the
// fields that items share and for the document around them. The readers walk the JSON text where it
// lies; what refers ahead (ids, pages, anchors, threads) is settled once every item is made.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/document_model.h"
#include "document/loader/fields.h"
#include "document/loader/nested_read.h"
#include "document/shader_filters.h"
#include "tessaryn/database.h"
#include "tessaryn/font.h"

namespace host::loader {

class DocumentReader {
 public:
  DocumentReader(IDataBase* database, std::filesystem::path folder)
      : db_(database), folder_(std::move(folder)) {}

  // Builds the document of `root`; returns its script, the requests to run after loading.
  nlohmann::ordered_json Load(JSONValue root);
  // The plug-in's commands give the items their shader filters once the document is built.
  void ApplyShaderFilters();

 private:
  // The link of the run read last, as written, and its source.
  struct TextLink {
    std::string written;
    UID source;
  };
  struct Frame {
    UID uid;
    std::string next;
    std::string place;
    std::vector<Paragraph> paragraphs;
    bool hasText = false;
  };
  // A hyperlink's border and highlight.
  struct LinkLook {
    bool border = false;
    double width = 1;
    std::int32_t style = IHyperlinkAppearance::kSolidBorder;
    RGBColor color;
    std::int32_t highlight = IHyperlinkAppearance::kNoHighlight;
  };
  enum class Placed { kImage, kVideo, kSound, kSWF };
  // An item that holds no items is read at once; one that does, as a read that awaits theirs.
  using KindReader = void (DocumentReader::*)(Fields&, const UIDRef&);
  using NestingKindReader = NestedRead<void> (DocumentReader::*)(Fields&, const UIDRef&);
  struct ItemKind {
    const char* name;
    ClassID cls;
    KindReader read = nullptr;
    NestingKindReader nesting = nullptr;
  };
  static const ItemKind kItemKinds[];
  static const ItemKind& KindNamed(const std::string& type, const std::string& place);

  // The document around the items.
  void ReadPage(JSONValue value);
  void ReadLayers(const JSONValue* value);
  void ReadCompositeFonts(JSONValue value);
  static std::vector<CharacterRange> ReadCharacterRanges(JSONValue value, const std::string& place);
  void ReadMasters(JSONValue value);
  void ReadSpread(JSONValue value, const std::string& place);
  void ReadPages(UID spread, const JSONElements& pages, const std::string& place, bool mayHaveMaster);

  // Any item, and the fields all items share.
  NestedRead<UID> ReadItem(JSONValue value, std::string place, UID parent);
  NestedRead<void> ReadItems(JSONValue items, std::string place, UID parent);
  void ReadCommon(Fields& fields, const UIDRef& item, bool topLevel);
  Paint ReadPaint(JSONValue value, const std::string& place);
  Stroke ReadStroke(JSONValue value, const std::string& place);
  ShaderFilter ReadShaderFilter(JSONValue value, const std::string& place);
  static LinkLook ReadLinkLook(Fields& link);
  void SetLinkLook(UID hyperlink, const LinkLook& look);

  // One reader for each kind of item.
  void ReadBox(Fields& fields, const UIDRef& item);
  void ReadShape(Fields& fields, const UIDRef& item);
  NestedRead<void> ReadText(Fields& fields, const UIDRef& item);
  void ReadImage(Fields& fields, const UIDRef& frame) { ReadPlaced(fields, frame, Placed::kImage); }
  void ReadVideo(Fields& fields, const UIDRef& frame) { ReadPlaced(fields, frame, Placed::kVideo); }
  void ReadSound(Fields& fields, const UIDRef& frame) { ReadPlaced(fields, frame, Placed::kSound); }
  void ReadSWF(Fields& fields, const UIDRef& frame) { ReadPlaced(fields, frame, Placed::kSWF); }
  void ReadPlaced(Fields& fields, const UIDRef& frame, Placed kind);
  NestedRead<void> ReadGroup(Fields& fields, const UIDRef& group);
  NestedRead<void> ReadButton(Fields& fields, const UIDRef& button);
  NestedRead<void> ReadStates(Fields& fields, const UIDRef& object);
  NestedRead<UID> ReadState(JSONValue items, std::string place, UID owner, KXString name);
  static BehaviorOperation ReadOperation(Fields& fields, BehaviorTypeID type);
  void ReadAction(JSONValue value, const std::string& place, const UIDRef& button);

  // A text frame's layout and its story's paragraphs and runs.
  void ReadFrameLayout(Fields& fields, const UIDRef& item);
  ITextFrame::FirstBaseline ReadFirstBaseline(JSONValue value, const std::string& place);
  TabStopTable ReadTabStops(JSONValue value, const std::string& place);
  ListAttributes ReadList(JSONValue value, const std::string& place);
  HyphenationSettings ReadHyphenation(JSONValue value, const std::string& place);
  NestedRead<Paragraph> ReadParagraph(JSONValue value, std::string place);
  NestedRead<TextTable> ReadTable(JSONValue value, std::string place);
  NestedRead<TextRun> ReadRun(JSONValue value, std::string place);
  void ReadCharacterAttributes(Fields& fields, CharacterAttributes& a);
  void ReadTextLink(JSONValue value, const std::string& place, const TextLink& before, TextRun& run);
  void ReadAnchor(JSONValue value, const std::string& place, TextRun& run);

  // What refers ahead.
  UID Labelled(const std::string& id, const std::string& place);
  UID PageNumbered(double number, const std::string& place);
  void ResolveLater();
  UID MediaOf(UID frame, const std::string& place);
  void ResolveLinkedItems();
  void ResolveThreads();

  struct PageLink {
    UID item;
    double page;
    std::string place;
    LinkLook look;
  };
  struct PendingShaderFilter {
    UID item;
    ShaderFilter filter;
    std::string place;
  };
  struct AnchorLink {
    UID hyperlink;
    std::string anchor;
    std::string place;
  };
  struct Later {
    UID behavior;
    std::string what;
    double number = 0;
    std::string text;
    std::string place;
  };

  IDataBase* db_;
  std::filesystem::path folder_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  std::map<std::string, UID> layers_;
  UID firstLayer_;
  std::map<std::string, UID> masters_;
  std::map<std::string, UID> labels_;
  std::vector<UID> pages_;
  UID spread_;
  KXMatrix pageOffset_;
  struct Nesting {
    explicit Nesting(int& depth) : depth_(++depth) {}
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth_;
  };
  int nesting_ = 0;  // of the item being read
  std::vector<PageLink> pageLinks_;
  std::vector<Later> later_;
  std::vector<Frame> frames_;
  // A run's linked item until the ids of all items are known.
  static constexpr UID kLinkPending{0xFFFFFFFEu};
  std::vector<std::pair<std::string, std::string>> linkedItems_;
  std::vector<PendingShaderFilter> shaderFilters_;
  std::map<std::string, UID> anchors_;  // by name, their destinations
  std::vector<AnchorLink> anchorLinks_;
  TextLink lastLink_;
  bool frameRightToLeft_ = false;
  UID textFrame_;
  bool nested_ = false;
};

}  // namespace host::loader
