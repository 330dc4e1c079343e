// The document, its lists of spreads, masters, pages and layers, and the spreads themselves.

#include "tessaryn/document.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "document/document_ids.h"
#include "document/model_fields.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"
#include "tessaryn/host_database.h"
#include "tessaryn/page_item.h"

namespace host {
namespace {

// The one error AppendPagesOfRange answers, whatever made the text unusable.
inline constexpr ErrorCode kUnusablePageRange = 0x7711;

// A UID list owned (or referred to) in order, with the edits that every list of the model needs.
struct OrderedUIDs {
  std::vector<UID> uids;
  // The sign is tested before the cast to size_t, which would turn -1 into a huge number.
  // Positions outside the list answer kInvalidUID, so callers can probe without checking the
  // count.
  UID Nth(std::int32_t n) const {
    return n >= 0 && std::size_t(n) < uids.size() ? uids[std::size_t(n)] : kInvalidUID;
  }
  std::int32_t Index(UID uid) const {
    auto at = std::find(uids.begin(), uids.end(), uid);
    return at == uids.end() ? -1 : std::int32_t(at - uids.begin());
  }
  void Insert(UID uid, std::int32_t at) {
    // A negative or too large position means the end: in a list of three, -1 and 7 both become 3.
    // A UID already in the list isn't looked for, so keeping entries unique is up to the caller.
    if (at < 0 || std::size_t(at) > uids.size()) at = std::int32_t(uids.size());
    uids.insert(uids.begin() + at, uid);
  }
  // Takes out every occurrence, not just the first that Index would find.
  void Remove(UID uid) { std::erase(uids, uid); }
};

class Document : public CKXUnknown<IDocument> {
 public:
  explicit Document(IBoss* boss) : CKXUnknown(boss) {}
  UIDRef GetDocWorkspace() const override { return GetWorkspace(GetDataBase()); }
  // The name isn't stored: it follows the database's file, so saving under another name changes
  // it, and a document without a file is "Untitled".
  KXString GetName() const override {
    auto file = GetDataBase()->GetSysFile();
    return file ? file->GetBaseName(false) : KXString("Untitled");
  }
  // Preferences are interfaces of the workspace boss, not of the document boss, so the query is
  // passed on there.
  IKXUnknown* QueryPreference(InterfaceID iid) const override { return GetDocWorkspace().Instantiate(iid); }
  KXRect GetPageSize() const override { return pageSize_; }
  void SetPageSize(const KXRect& size) override { SetField(this, pageSize_, size); }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferRect(stream, pageSize_); }

 private:
  KXRect pageSize_{0, 0, 612, 792};
};
TESSARYN_HOST_IMPLEMENTATION(Document, impl::kDocument, true)

class SpreadList : public CKXUnknown<ISpreadList> {
 public:
  explicit SpreadList(IBoss* boss) : CKXUnknown(boss) {}
  UID GetNthSpreadUID(std::int32_t n) const override { return list_.Nth(n); }
  std::int32_t GetSpreadCount() const override { return std::int32_t(list_.uids.size()); }
  std::int32_t GetSpreadIndex(UID spread) const override { return list_.Index(spread); }
  void InsertSpread(UID spread, std::int32_t at) override {
    // PreDirty has to precede the edit: the database is to hear of a change while the list still
    // has its earlier content. The same order holds in the other lists below.
    PreDirty();
    list_.Insert(spread, at);
  }
  void RemoveSpread(UID spread) override {
    // An absent spread returns before PreDirty, so a removal that does nothing doesn't announce a
    // change.
    if (list_.Index(spread) < 0) return;
    PreDirty();
    list_.Remove(spread);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferUIDs(stream, list_.uids, UIDRole::kOwned); }

 private:
  OrderedUIDs list_;
};
TESSARYN_HOST_IMPLEMENTATION(SpreadList, impl::kSpreadList, true)

class SpreadUIDList : public CKXUnknown<ISpreadUIDList> {
 public:
  explicit SpreadUIDList(IBoss* boss) : CKXUnknown(boss) {}
  UIDList GetSpreadUIDs() const override { return UIDList(GetDataBase(), uids_); }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferUIDs(stream, uids_, UIDRole::kOwned); }

 private:
  // No method edits this list; it is filled when ReadWrite reads a stored object and is empty in a
  // new one.
  std::vector<UID> uids_;
};
TESSARYN_HOST_IMPLEMENTATION(SpreadUIDList, impl::kSpreadUIDList, true)

class MasterSpreadList : public CKXUnknown<IMasterSpreadList> {
 public:
  explicit MasterSpreadList(IBoss* boss) : CKXUnknown(boss) {}
  UID GetNthMasterSpreadUID(std::int32_t n) const override { return list_.Nth(n); }
  std::int32_t GetMasterSpreadCount() const override { return std::int32_t(list_.uids.size()); }
  UID FindMasterSpread(const KXString& name) const override {
    // Nothing here keeps names unique, so with two masters of one name the first in list order
    // wins. Entries that don't answer IMasterSpread are passed over.
    for (UID uid : list_.uids)
      if (auto master = Query<IMasterSpread>(UIDRef{GetDataBase(), uid}); master && master->GetName() == name)
        return uid;
    return kInvalidUID;
  }
  void InsertMasterSpread(UID master, std::int32_t at) override {
    PreDirty();
    list_.Insert(master, at);
  }
  void RemoveMasterSpread(UID master) override {
    if (list_.Index(master) < 0) return;
    PreDirty();
    list_.Remove(master);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferUIDs(stream, list_.uids, UIDRole::kOwned); }

 private:
  OrderedUIDs list_;
};
TESSARYN_HOST_IMPLEMENTATION(MasterSpreadList, impl::kMasterSpreadList, true)

// Pages are numbered from 1 through all spreads; the list is derived from the spreads.
class PageList : public CKXUnknown<IPageList> {
 public:
  explicit PageList(IBoss* boss) : CKXUnknown(boss) {}
  // Each question walks all spreads again. Nothing is cached, so the answers follow every edit of
  // the spreads at once, but calling these methods in a loop over many pages repeats the walk each
  // time.
  std::int32_t GetPageCount() const override { return std::int32_t(Pages().size()); }
  UID GetNthPageUID(std::int32_t n) const override {
    auto pages = Pages();
    return n >= 0 && std::size_t(n) < pages.size() ? pages[std::size_t(n)] : kInvalidUID;
  }
  std::int32_t GetPageIndex(UID page) const override {
    auto pages = Pages();
    auto at = std::find(pages.begin(), pages.end(), page);
    return at == pages.end() ? -1 : std::int32_t(at - pages.begin());
  }
  KXString GetPageName(UID page) const override {
    // Names come from positions, so inserting a page renames all that follow it. A page outside
    // the document's spreads has index -1 and gets an empty name.
    std::int32_t index = GetPageIndex(page);
    if (index < 0) return {};
    return KXString().AppendNumber(std::int64_t(index) + 1);
  }
  KXString GetPageListName(const UIDList& pages) const override {
    std::vector<std::int32_t> numbers;
    // Pages that aren't in the document's spreads are left out silently.
    for (UID page : pages)
      if (std::int32_t index = GetPageIndex(page); index >= 0) numbers.push_back(index + 1);
    // Sorting and dropping repeats must come first, since the loop below finds runs by comparing
    // neighbours: 5, 2, 1, 3, 5 becomes 1, 2, 3, 5 and is written "1-3, 5".
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    KXString text;
    for (std::size_t i = 0; i < numbers.size();) {
      // From i, j moves to the last number of the unbroken run. A run of one is written alone, and
      // a run of two already takes the dash, as in "1-2".
      std::size_t j = i;
      while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
      if (!text.empty()) text.Append(", ");
      text.AppendNumber(std::int64_t(numbers[i]));
      if (j > i) text.Append("-").AppendNumber(std::int64_t(numbers[j]));
      i = j + 1;
    }
    return text;
  }
  // Reads page numbers and ranges separated by commas. The whole text is parsed into `wanted`
  // first, so an error leaves `out` as it was.
  ErrorCode AppendPagesOfRange(const KXString& range, UIDList& out, std::int32_t) const override {
    const auto pages = Pages();
    const auto count = std::int64_t(pages.size());
    std::vector<std::int64_t> wanted;
    std::string text = range.GetUTF8String();
    std::size_t at = 0;
    auto skipSpace = [&] {
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    auto number = [&](std::int64_t& value) {
      skipSpace();
      if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
      value = 0;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        value = value * 10 + (text[at++] - '0');
        // Checking after each digit both refuses pages beyond the last and keeps the value from
        // overflowing, however long the digits: with 12 pages, "1200" stops at 120.
        if (value > count) return false;
      }
      // Page numbers start at 1, so "0" is refused here.
      return value >= 1;
    };
    skipSpace();
    if (at == text.size()) return kUnusablePageRange;
    while (at < text.size()) {
      std::int64_t first = 1;
      // These defaults serve the open ends: with 5 pages, "-2" means 1 to 2, "4-" means 4 to 5,
      // and "-" alone means all.
      std::int64_t last = count;
      skipSpace();
      const bool openStart = at < text.size() && text[at] == '-';
      if (!openStart && !number(first)) return kUnusablePageRange;
      skipSpace();
      if (at < text.size() && text[at] == '-') {
        ++at;
        skipSpace();
        // A comma or the end of the text right after the dash leaves `last` at the page count;
        // anything else there has to be a usable number.
        if (at < text.size() && text[at] != ',' && !number(last)) return kUnusablePageRange;
      } else {
        last = first;
      }
      // Refuses reversed ranges such as "5-3", and also "-" in a document without pages, where
      // `last` is 0.
      if (first > last) return kUnusablePageRange;
      for (std::int64_t page = first; page <= last; ++page) wanted.push_back(page);
      skipSpace();
      if (at < text.size() && text[at] != ',') return kUnusablePageRange;
      if (at < text.size()) ++at;
    }
    // Pages are added in the order typed and only once, also against what `out` already held: "3,
    // 1-3" gives pages 3, 1, 2. Subtracting 1 turns the page number into an index.
    for (std::int64_t page : wanted)
      if (!out.Contains(pages[std::size_t(page - 1)])) out.push_back(pages[std::size_t(page - 1)]);
    return kSuccess;
  }

 private:
  std::vector<UID> Pages() const {
    std::vector<UID> pages;
    auto spreads = Query<ISpreadList>(this);
    if (!spreads) return pages;
    for (std::int32_t i = 0; i < spreads->GetSpreadCount(); ++i) {
      auto spread = Query<ISpread>(UIDRef{GetDataBase(), spreads->GetNthSpreadUID(i)});
      // A spread that doesn't answer ISpread adds no pages, and the numbering runs on over it.
      if (!spread) continue;
      for (std::int32_t p = 0; p < spread->GetNumPages(); ++p) pages.push_back(spread->GetNthPageUID(p));
    }
    return pages;
  }
};
TESSARYN_HOST_IMPLEMENTATION(PageList, impl::kPageList, false)

class LayerList : public CKXUnknown<ILayerList> {
 public:
  explicit LayerList(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetCount() const override { return std::int32_t(list_.uids.size()); }
  UID GetNthLayerUID(std::int32_t n) const override { return list_.Nth(n); }
  std::int32_t GetLayerIndex(UID layer) const override { return list_.Index(layer); }
  UID FindLayer(const KXString& name) const override {
    // As with masters, the first layer of that name in list order is the answer.
    for (UID uid : list_.uids)
      if (auto layer = Query<IDocumentLayer>(UIDRef{GetDataBase(), uid}); layer && layer->GetName() == name)
        return uid;
    return kInvalidUID;
  }
  void InsertLayer(UID layer, std::int32_t at) override {
    PreDirty();
    list_.Insert(layer, at);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferUIDs(stream, list_.uids, UIDRole::kOwned); }

 private:
  OrderedUIDs list_;
};
TESSARYN_HOST_IMPLEMENTATION(LayerList, impl::kLayerList, true)

class DocumentLayer : public CKXUnknown<IDocumentLayer> {
 public:
  explicit DocumentLayer(IBoss* boss) : CKXUnknown(boss) {}
  KXString GetName() const override { return name_; }
  void SetName(const KXString& name) override { SetField(this, name_, name); }
  bool IsVisible() const override { return visible_; }
  void SetVisible(bool on) override { SetField(this, visible_, on); }
  bool IsPrintable() const override { return printable_; }
  void SetPrintable(bool on) override { SetField(this, printable_, on); }
  bool IsLocked() const override { return locked_; }
  void SetLocked(bool on) override { SetField(this, locked_, on); }
  UID GetColor() const override { return color_; }
  void SetColor(UID color) override { SetField(this, color_, color); }
  bool AllowsTextThreads() const override { return threads_; }
  void SetAllowsTextThreads(bool on) override { SetField(this, threads_, on); }
  // The stored order differs from the order of the fields below: the colour comes between the
  // locked flag and the text thread flag. It has to stay so for saved layers to read back
  // correctly.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    name_.ReadWrite(stream);
    stream->XferBool(visible_);
    stream->XferBool(printable_);
    stream->XferBool(locked_);
    stream->XferObject(color_);
    stream->XferBool(threads_);
  }

 private:
  KXString name_;
  UID color_ = kInvalidUID;
  bool visible_ = true;
  bool printable_ = true;
  bool locked_ = false;
  bool threads_ = true;
};
TESSARYN_HOST_IMPLEMENTATION(DocumentLayer, impl::kDocumentLayer, true)

class SpreadLayer : public CKXUnknown<ISpreadLayer> {
 public:
  explicit SpreadLayer(IBoss* boss) : CKXUnknown(boss) {}
  UID GetDocLayerUID() const override { return layer_; }
  KXString GetName() const override {
    auto layer = DocLayer();
    return layer ? layer->GetName() : KXString();
  }
  UID GetColor() const override {
    auto layer = DocLayer();
    return layer ? layer->GetColor() : kInvalidUID;
  }
  bool IsVisible() const override {
    auto layer = DocLayer();
    // A spread layer whose document layer can't be found counts as visible and open to text
    // threads, matching the defaults of a new DocumentLayer, so its content isn't hidden.
    return !layer || layer->IsVisible();
  }
  bool AllowsTextThreads() const override {
    auto layer = DocLayer();
    return !layer || layer->AllowsTextThreads();
  }
  void SetDocLayerUID(UID layer) override { SetField(this, layer_, layer); }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferReference(layer_); }

 private:
  // Looked up on each call instead of kept, so a rename or a change of visibility on the document
  // layer shows in every spread at once.
  Ref<IDocumentLayer> DocLayer() const { return Query<IDocumentLayer>(UIDRef{GetDataBase(), layer_}); }
  UID layer_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(SpreadLayer, impl::kSpreadLayer, true)

class Spread : public CKXUnknown<ISpread> {
 public:
  explicit Spread(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetNumPages() const override { return std::int32_t(pages_.uids.size()); }
  UID GetNthPageUID(std::int32_t n) const override { return pages_.Nth(n); }
  std::int32_t GetPageIndex(UID page) const override { return pages_.Index(page); }
  KXRect GetPagesBounds() const override {
    KXRect bounds;
    // Marks whether a page has been met. Without it the first union would take in the default
    // rectangle, which is also the answer when no page has geometry.
    bool any = false;
    for (UID page : pages_.uids) {
      auto geometry = Query<IGeometry>(UIDRef{GetDataBase(), page});
      if (!geometry) continue;
      KXRect r = geometry->GetBoundingBox();
      bounds = any ? bounds.Union(r) : r;
      any = true;
    }
    return bounds;
  }
  UID GetSpreadLayer(UID docLayer) const override {
    auto hierarchy = Query<IHierarchy>(this);
    // Spread layers are children of the spread in its hierarchy, mixed with other children that
    // are skipped; the match is on the document layer's UID. The condition on `hierarchy` ends the
    // loop at once if the spread has none.
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
      UIDRef child{GetDataBase(), hierarchy->GetChildUID(i)};
      if (auto layer = Query<ISpreadLayer>(child); layer && layer->GetDocLayerUID() == docLayer)
        return child.uid;
    }
    return kInvalidUID;
  }
  void InsertPage(UID page, std::int32_t at) override {
    PreDirty();
    pages_.Insert(page, at);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferUIDs(stream, pages_.uids, UIDRole::kOwned); }

 private:
  OrderedUIDs pages_;
};
TESSARYN_HOST_IMPLEMENTATION(Spread, impl::kSpread, true)

class MasterSpread : public CKXUnknown<IMasterSpread> {
 public:
  explicit MasterSpread(IBoss* boss) : CKXUnknown(boss) {}
  KXString GetName() const override { return name_; }
  void SetName(const KXString& name) override { SetField(this, name_, name); }
  void ReadWrite(IKXStream* stream, ImplementationID) { name_.ReadWrite(stream); }

 private:
  KXString name_;
};
TESSARYN_HOST_IMPLEMENTATION(MasterSpread, impl::kMasterSpread, true)

// Set while the master is drawn for a page; never stored.
class MasterSpreadState : public CKXUnknown<IMasterSpreadState> {
 public:
  explicit MasterSpreadState(IBoss* boss) : CKXUnknown(boss) {}
  UID GetDrawnForPage() const override { return page_; }
  // Assigned directly, with neither PreDirty nor SetField, so that drawing doesn't count as a
  // change to the document. The value stays until it is set again, so the drawing code has to
  // reset it.
  void SetDrawnForPage(UID page) override { page_ = page; }
  KXMatrix GetDrawTransform() const override { return matrix_; }
  void SetDrawTransform(const KXMatrix& matrix) override { matrix_ = matrix; }

 private:
  UID page_ = kInvalidUID;
  KXMatrix matrix_;
};
TESSARYN_HOST_IMPLEMENTATION(MasterSpreadState, impl::kMasterSpreadState, false)

class PageMaster : public CKXUnknown<IPageMaster> {
 public:
  explicit PageMaster(IBoss* boss) : CKXUnknown(boss) {}
  UID GetMasterSpreadUID() const override { return master_; }
  void SetMasterSpreadUID(UID master) override { SetField(this, master_, master); }
  // Stored as a reference, not as owned: the master belongs to the MasterSpreadList, and several
  // pages can name the same one.
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferReference(master_); }

 private:
  UID master_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(PageMaster, impl::kPageMaster, true)

class PaperColor : public CKXUnknown<IPaperColor> {
 public:
  explicit PaperColor(IBoss* boss) : CKXUnknown(boss) {}
  std::array<double, 3> GetPaperColor() const override { return paper_; }
  void SetPaperColor(const std::array<double, 3>& rgb) override { SetField(this, paper_, rgb); }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // Always three numbers, written without a count, so the array's size is part of the stored
    // form.
    for (double& value : paper_) stream->XferRealNumber(value);
  }

 private:
  // White, until a colour is set.
  std::array<double, 3> paper_{1, 1, 1};
};
TESSARYN_HOST_IMPLEMENTATION(PaperColor, impl::kPaperColor, true)

class TransparencyBlendSpace : public CKXUnknown<ITransparencyBlendSpace> {
 public:
  explicit TransparencyBlendSpace(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetBlendSpace() const override { return space_; }
  void SetBlendSpace(std::int32_t space) override { SetField(this, space_, space); }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferInt32(space_); }

 private:
  std::int32_t space_ = kRGB;
};
TESSARYN_HOST_IMPLEMENTATION(TransparencyBlendSpace, impl::kTransparencyBlendSpace, true)

class LinkedPathItem : public CKXUnknown<ILinkedPathItem> {
 public:
  explicit LinkedPathItem(IBoss* boss) : CKXUnknown(boss) {}
  UID GetLinkedItemUID() const override { return item_; }
  void SetLinkedItemUID(UID item) override { SetField(this, item_, item); }
  // A reference too: the linked item is named here but not owned.
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferReference(item_); }

 private:
  UID item_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(LinkedPathItem, impl::kLinkedPathItem, true)

}  // namespace

}  // namespace host
