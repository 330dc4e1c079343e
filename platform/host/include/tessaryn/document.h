#pragma once
// A document: its spreads and master spreads, pages and layers. The document is the root object of
// its database; everything in it is a persistent boss with a UID.

#include <array>
#include <cstdint>
#include <optional>

#include "tessaryn/database.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"

class IDocument : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xE02};
  virtual UIDRef GetDocWorkspace() const = 0;
  virtual KXString GetName() const = 0;
  // An interface of the document's workspace (its preferences).
  virtual IKXUnknown* QueryPreference(InterfaceID iid) const = 0;
  virtual KXRect GetPageSize() const = 0;
  virtual void SetPageSize(const KXRect& size) = 0;

 protected:
  ~IDocument() = default;
};

// The spreads in order. Mutated only by the host's commands, as are all lists below.
class ISpreadList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x501};
  virtual UID GetNthSpreadUID(std::int32_t n) const = 0;
  virtual std::int32_t GetSpreadCount() const = 0;
  virtual std::int32_t GetSpreadIndex(UID spread) const = 0;
  virtual void InsertSpread(UID spread, std::int32_t at) = 0;
  virtual void RemoveSpread(UID spread) = 0;

 protected:
  ~ISpreadList() = default;
};

// How a document of the earlier stored form lists its spreads, in place of ISpreadList. Opening
// such a document lets the responders repair it first, and then brings it to the current form.
class ISpreadUIDList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x9830};
  virtual UIDList GetSpreadUIDs() const = 0;

 protected:
  ~ISpreadUIDList() = default;
};

class IMasterSpreadList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1401};
  virtual UID GetNthMasterSpreadUID(std::int32_t n) const = 0;
  virtual std::int32_t GetMasterSpreadCount() const = 0;
  virtual UID FindMasterSpread(const KXString& name) const = 0;
  virtual void InsertMasterSpread(UID master, std::int32_t at) = 0;
  virtual void RemoveMasterSpread(UID master) = 0;

 protected:
  ~IMasterSpreadList() = default;
};

// Every page of the document's spreads, in order; page names are their numbers from 1.
class IPageList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x52C};
  virtual std::int32_t GetPageCount() const = 0;
  virtual UID GetNthPageUID(std::int32_t n) const = 0;
  virtual std::int32_t GetPageIndex(UID page) const = 0;
  virtual KXString GetPageName(UID page) const = 0;
  // The names of the pages as a range text ("1-3, 5").
  virtual KXString GetPageListName(const UIDList& pages) const = 0;
  // Appends the pages that a range text names ("2", "1-3, 5", "4-"), without repeats; non-zero
  // when the text is unusable, and then nothing is appended.
  virtual ErrorCode AppendPagesOfRange(const KXString& range, UIDList& pages,
                                       std::int32_t flags = 0) const = 0;

 protected:
  ~IPageList() = default;
};

// The document layers, back to front.
class ILayerList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x301};
  virtual std::int32_t GetCount() const = 0;
  virtual UID GetNthLayerUID(std::int32_t n) const = 0;
  virtual std::int32_t GetLayerIndex(UID layer) const = 0;
  virtual UID FindLayer(const KXString& name) const = 0;
  virtual void InsertLayer(UID layer, std::int32_t at) = 0;

 protected:
  ~ILayerList() = default;
};

class IDocumentLayer : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001001};
  virtual KXString GetName() const = 0;
  virtual void SetName(const KXString& name) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool on) = 0;
  virtual bool IsPrintable() const = 0;
  virtual void SetPrintable(bool on) = 0;
  virtual bool IsLocked() const = 0;
  virtual void SetLocked(bool on) = 0;
  // The colour object that marks the layer's items on screen (IColorData).
  virtual UID GetColor() const = 0;
  virtual void SetColor(UID color) = 0;
  // False keeps the layer's text frames out of the threads that exports write together.
  virtual bool AllowsTextThreads() const = 0;
  virtual void SetAllowsTextThreads(bool on) = 0;
  // Drawn in exports: visible and printable.
  bool IsDrawn() const { return IsVisible() && IsPrintable(); }

 protected:
  ~IDocumentLayer() = default;
};

// One document layer on one spread: the parent of that spread's items of that layer.
class ISpreadLayer : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x303};
  virtual UID GetDocLayerUID() const = 0;
  virtual KXString GetName() const = 0;
  virtual UID GetColor() const = 0;
  virtual bool IsVisible() const = 0;
  // False keeps the layer's text frames out of threads.
  virtual bool AllowsTextThreads() const = 0;
  virtual void SetDocLayerUID(UID layer) = 0;

 protected:
  ~ISpreadLayer() = default;
};

// Spreads and master spreads. Pages lie side by side from the spread's origin; the children of a
// spread's hierarchy are its spread layers, one for each document layer in the layers' order.
class ISpread : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x502};
  virtual std::int32_t GetNumPages() const = 0;
  virtual UID GetNthPageUID(std::int32_t n) const = 0;
  virtual std::int32_t GetPageIndex(UID page) const = 0;
  // The bounds of its pages in spread coordinates.
  virtual KXRect GetPagesBounds() const = 0;
  // The spread layer of a document layer, or kInvalidUID.
  virtual UID GetSpreadLayer(UID docLayer) const = 0;
  virtual void InsertPage(UID page, std::int32_t at) = 0;

 protected:
  ~ISpread() = default;
};

// A master spread's name ("A-Master" is prefix "A", base name "Master").
class IMasterSpread : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001002};
  virtual KXString GetName() const = 0;
  virtual void SetName(const KXString& name) = 0;

 protected:
  ~IMasterSpread() = default;
};

// The state of a master spread while it is drawn for a page.
class IMasterSpreadState : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1402};
  virtual UID GetDrawnForPage() const = 0;
  virtual void SetDrawnForPage(UID page) = 0;
  virtual KXMatrix GetDrawTransform() const = 0;
  virtual void SetDrawTransform(const KXMatrix& matrix) = 0;

 protected:
  ~IMasterSpreadState() = default;
};

// Told of each object that a walk reaches.
class ICallback {
 public:
  virtual void Visit(const UIDRef& object) = 0;

 protected:
  ~ICallback() = default;
};

// Walks what a spread shows, on its shown layers in drawing order: on each layer the items that
// the pages' master spreads put there, then the spread's own, each item before its descendants.
class ISpreadIterator : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x161C};
  static constexpr std::int32_t kPageItems = 0x4;
  static constexpr std::int32_t kMasterItems = 0x200;
  virtual void Iterate(const UIDRef& spread, ICallback* callback, std::int32_t flags) const = 0;

 protected:
  ~ISpreadIterator() = default;
};
// The boss of a spread iterator, made with CreateObject.
inline constexpr ClassID kSpreadIteratorClass{0x1611};

// A page's master spread.
class IPageMaster : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1407};
  virtual UID GetMasterSpreadUID() const = 0;
  virtual void SetMasterSpreadUID(UID master) = 0;

 protected:
  ~IPageMaster() = default;
};

// On the document: the path item that is being edited as an item's motion path, which goes when
// that editing ends.
class ILinkedPathItem : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x18506};
  // kInvalidUID when there is none.
  virtual UID GetLinkedItemUID() const = 0;
  virtual void SetLinkedItemUID(UID item) = 0;

 protected:
  ~ILinkedPathItem() = default;
};

// On the document workspace.
class IPaperColor : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001003};
  // The paper colour, as red, green and blue from 0 to 1.
  virtual std::array<double, 3> GetPaperColor() const = 0;
  virtual void SetPaperColor(const std::array<double, 3>& rgb) = 0;

 protected:
  ~IPaperColor() = default;
};

// On the document workspace: the colour space in which the document's transparency is blended.
class ITransparencyBlendSpace : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1080C};
  enum Space : std::int32_t { kCMYK = 1, kRGB = 2 };
  virtual std::int32_t GetBlendSpace() const = 0;
  virtual void SetBlendSpace(std::int32_t space) = 0;

 protected:
  ~ITransparencyBlendSpace() = default;
};

// On the utility boss.
class IDocumentUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x832};
  enum class BindingDirection : std::int32_t { kLeftToRight = 0, kRightToLeft = 1 };
  virtual BindingDirection GetBindingDirection(IDataBase* document) const = 0;
  // A spread whose transitions scripts may not change.
  virtual bool RefusesTransitionScripting(const UIDRef& spread) const = 0;
  virtual void SetRefusesTransitionScripting(const UIDRef& spread, bool refuses) = 0;
  // The nearest graphic frame that holds the item, itself included, or null.
  virtual IKXUnknown* QueryEnclosingFrame(const IKXUnknown* hierarchy, InterfaceID iid) const = 0;
  // The page (the object with a master) that the item lies on, or null.
  virtual IKXUnknown* QueryPageOf(const IKXUnknown* hierarchy, InterfaceID iid) const = 0;
  // Every page item on the document's spreads, master spreads aside, however the document lists
  // its spreads: spread by spread, layer by layer, each item before its descendants.
  virtual UIDList GetPageItems(IDataBase* document) const = 0;

 protected:
  ~IDocumentUtils() = default;
};

class IPageUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C45};
  // The pages among a list of pages and spreads: a spread gives all its pages.
  virtual UIDList GetPagesOf(const UIDList& list) const = 0;
  // The spread of a page.
  virtual UID GetParent(const UIDRef& page) const = 0;

 protected:
  ~IPageUtils() = default;
};

class ILayerUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x30C};
  // The document layer of an item, through its spread layer.
  virtual UID GetLayerOf(const UIDRef& item) const = 0;

 protected:
  ~ILayerUtils() = default;
};
