// Media items, placed images, linked files and the objects of hyperlinks.

#include "tessaryn/media.h"

#include <map>

#include "document/document_ids.h"
#include "document/model_fields.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"

namespace host {
namespace {

// Holds the stored state of media items and of the objects that make up a hyperlink, one small
// class per interface. Setters compare first and pre-dirty the object before they write, so
// setting an equal value leaves the object alone. Where a class has a ReadWrite, that one routine
// serves both loading and saving, and the order of its transfers is the stored layout. Hyperlink
// objects refer to one another by UID, and setting one side does not update the other. The last
// argument of the registration line is true for the classes with a ReadWrite and false for those
// without.
class MediaData : public CKXUnknown<IMediaData> {
 public:
  explicit MediaData(IBoss* boss) : CKXUnknown(boss) {}
  MediaKind GetKind() const override { return kind_; }
  void SetKind(MediaKind kind) override { SetField(this, kind_, kind); }
  const KXString& GetURL() const override { return url_; }
  void SetURL(const KXString& url) override { SetField(this, url_, url); }
  // The kind goes before the URL in both directions. Swapping the two lines would misread data
  // stored in the present order.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferEnum(stream, kind_);
    url_.ReadWrite(stream);
  }

 private:
  MediaKind kind_ = MediaKind::kVideo;
  KXString url_;
};
TESSARYN_HOST_IMPLEMENTATION(MediaData, impl::kMediaData, true)

class MediaAttributes : public CKXUnknown<IMediaAttributes> {
 public:
  explicit MediaAttributes(IBoss* boss) : CKXUnknown(boss) {}
  // A key that was never set gives kFailure and leaves `out` untouched, so a caller can tell a
  // missing text from an empty one that was stored.
  ErrorCode GetText(MediaKey key, KXString& out) const override {
    auto found = texts_.find(key.Get());
    if (found == texts_.end()) return kFailure;
    out = found->second;
    return kSuccess;
  }
  void SetText(MediaKey key, const KXString& text) override {
    // The test needs the key to be present as well as equal: the first SetText with an empty
    // string still adds an entry, and from then on GetText succeeds for that key.
    if (auto found = texts_.find(key.Get()); found != texts_.end() && found->second == text) return;
    PreDirty();
    texts_[key.Get()] = text;
  }
  ErrorCode GetFlag(MediaKey key, bool& out) const override {
    auto found = flags_.find(key.Get());
    if (found == flags_.end()) return kFailure;
    out = found->second;
    return kSuccess;
  }
  bool GetFlagOr(MediaKey key, bool otherwise) const override {
    // The fallback is put in first and GetFlag overwrites it only when the key exists, which is
    // why its result can be ignored. With `otherwise` true, a flag never set gives true, and one
    // set to false gives false.
    bool value = otherwise;
    GetFlag(key, value);
    return value;
  }
  void SetFlag(MediaKey key, bool on) override {
    // Absence is not the same as false, so a first SetFlag(key, false) passes this test and is
    // stored.
    if (auto found = flags_.find(key.Get()); found != flags_.end() && found->second == on) return;
    PreDirty();
    flags_[key.Get()] = on;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The keys inside a map are const and cannot be read into, so the entries travel through a
    // vector of pairs with writable keys. When saving, the map's order makes the keys go out
    // ascending, whatever order they were set in.
    std::vector<std::pair<std::uint32_t, KXString>> texts(texts_.begin(), texts_.end());
    XferVector(stream, texts, 8, [&](auto& entry) {
      stream->XferInt32(entry.first);
      entry.second.ReadWrite(stream);
    });
    std::vector<std::pair<std::uint32_t, bool>> flags(flags_.begin(), flags_.end());
    XferVector(stream, flags, 6, [&](auto& entry) {
      stream->XferInt32(entry.first);
      stream->XferBool(entry.second);
    });
    // When saving, the vectors are mere copies and the maps stay as they are. When loading, both
    // maps are replaced whole, and of two entries with the same key the first is kept.
    if (stream->IsReading()) {
      texts_ = {texts.begin(), texts.end()};
      flags_ = {flags.begin(), flags.end()};
    }
  }

 private:
  std::map<std::uint32_t, KXString> texts_;
  std::map<std::uint32_t, bool> flags_;
};
TESSARYN_HOST_IMPLEMENTATION(MediaAttributes, impl::kMediaAttributes, true)

class MediaSize : public CKXUnknown<IMediaSize> {
 public:
  explicit MediaSize(IBoss* boss) : CKXUnknown(boss) {}
  // Fails until a size has been set or loaded as known, and then leaves `out` as the caller had
  // it.
  ErrorCode GetNaturalRect(KXRect& out) const override {
    if (!known_) return kFailure;
    out = rect_;
    return kSuccess;
  }
  void SetNaturalRect(const KXRect& rect) override {
    // Without the check of `known_`, a first rectangle that happens to equal the default one would
    // be dropped and the size would stay unknown.
    if (known_ && rect == rect_) return;
    PreDirty();
    rect_ = rect;
    known_ = true;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The rectangle is transferred even when the size is unknown, so the record has the same shape
    // in both cases.
    stream->XferBool(known_);
    XferRect(stream, rect_);
  }

 private:
  bool known_ = false;
  KXRect rect_;
};
TESSARYN_HOST_IMPLEMENTATION(MediaSize, impl::kMediaSize, true)

class NavigationPoints : public CKXUnknown<INavigationPoints> {
 public:
  explicit NavigationPoints(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetCount() const override { return std::int32_t(points_.size()); }
  // An index below zero or past the end gives a default point, which looks like any stored point
  // with those values. Callers that must tell them apart check GetCount first.
  NavigationPoint GetNth(std::int32_t n) const override {
    return n >= 0 && std::size_t(n) < points_.size() ? points_[std::size_t(n)] : NavigationPoint{};
  }
  // Searches in list order and stops at the first match. SetPoints does not reject repeated ids,
  // so with ids 4, 7, 7 a search for 7 gives the second point. Without a match `out` is not
  // written.
  bool Find(std::int32_t id, NavigationPoint& out) const override {
    for (const auto& point : points_)
      if (point.id == id) {
        out = point;
        return true;
      }
    return false;
  }
  void SetPoints(std::vector<NavigationPoint> points) override { SetField(this, points_, points); }
  const std::vector<NavigationPoint>& GetPoints() const override { return points_; }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferVector(stream, points_, 12, [&](NavigationPoint& point) {
      stream->XferInt32(point.id);
      point.name.ReadWrite(stream);
      stream->XferInt32(point.value);
    });
  }

 private:
  std::vector<NavigationPoint> points_;
};
TESSARYN_HOST_IMPLEMENTATION(NavigationPoints, impl::kNavigationPoints, true)

class LinkedFile : public CKXUnknown<ILinkedFile> {
 public:
  explicit LinkedFile(IBoss* boss) : CKXUnknown(boss) {}
  const KXString& GetLinkText() const override { return text_; }
  void SetLinkText(const KXString& text) override { SetField(this, text_, text); }
  // A relative link is resolved against the folder of the document at each call, so it follows the
  // document when that is saved elsewhere. With the document at /work/book and the text "clips/a",
  // the result is /work/clips/a.
  TsFile GetFile() const override {
    std::filesystem::path path(text_.GetUTF8String());
    // An empty path must leave here: joined to the document's folder it would name the folder
    // itself instead of no file.
    if (path.empty() || path.is_absolute()) return TsFile(path);
    auto documentFile = GetDataBase()->GetSysFile();
    // A document that has no file yet offers no folder to start from, so the relative path is
    // handed out unchanged.
    return documentFile ? TsFile(documentFile->Path().parent_path() / path) : TsFile(path);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { text_.ReadWrite(stream); }

 private:
  KXString text_;
};
TESSARYN_HOST_IMPLEMENTATION(LinkedFile, impl::kLinkedFile, true)

class PlacedImage : public CKXUnknown<IPlacedImage> {
 public:
  explicit PlacedImage(IBoss* boss) : CKXUnknown(boss) {}
  std::optional<std::uint8_t> GetRenderingProperty() const override { return std::nullopt; }
  std::optional<std::vector<std::uint32_t>> GetChannelProperty() const override { return std::nullopt; }
};
TESSARYN_HOST_IMPLEMENTATION(PlacedImage, impl::kPlacedImage, false)

class Hyperlink : public CKXUnknown<IHyperlink> {
 public:
  explicit Hyperlink(IBoss* boss) : CKXUnknown(boss) {}
  UID GetSourceUID() const override { return source_; }
  UID GetDestinationUID() const override { return destination_; }
  // Looks the destination up at each call, so a link becomes unusable once its destination's UID
  // stops being valid, with no call to Set. The source plays no part.
  bool IsUnusable() const override { return !GetDataBase()->IsValidUID(destination_); }
  void Set(UID source, UID destination) override {
    // The fields are compared one by one, so a call that changes just the destination writes just
    // that, and a call that changes neither does not dirty the object.
    SetField(this, source_, source);
    SetField(this, destination_, destination);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The two UIDs go through different transfer calls, so these lines are not interchangeable
    // even though the fields have the same type.
    stream->XferReference(source_);
    stream->XferObject(destination_);
  }

 private:
  UID source_ = kInvalidUID;
  UID destination_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(Hyperlink, impl::kHyperlink, true)

// A hyperlink shows no border unless given one.
class HyperlinkAppearance : public CKXUnknown<IHyperlinkAppearance> {
 public:
  explicit HyperlinkAppearance(IBoss* boss) : CKXUnknown(boss) {}
  bool HasBorder() const override { return border_; }
  double GetBorderWidth() const override { return width_; }
  std::int32_t GetBorderStyle() const override { return style_; }
  UID GetBorderColor() const override { return color_; }
  std::int32_t GetHighlight() const override { return highlight_; }
  // Width, style and color are stored even when `on` is false. HasBorder alone says whether there
  // is a border; a width above zero does not.
  void SetBorder(bool on, double width, std::int32_t style, UID color) override {
    SetField(this, border_, on);
    SetField(this, width_, width);
    SetField(this, style_, style);
    SetField(this, color_, color);
  }
  void SetHighlight(std::int32_t highlight) override { SetField(this, highlight_, highlight); }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The highlight is set apart from the border but shares its record, as the last of five
    // values.
    stream->XferBool(border_);
    stream->XferRealNumber(width_);
    stream->XferInt32(style_);
    stream->XferObject(color_);
    stream->XferInt32(highlight_);
  }

 private:
  bool border_ = false;
  double width_ = 1;
  std::int32_t style_ = kSolidBorder;
  UID color_ = kInvalidUID;
  std::int32_t highlight_ = kNoHighlight;
};
TESSARYN_HOST_IMPLEMENTATION(HyperlinkAppearance, impl::kHyperlinkAppearance, true)

class HyperlinkSource : public CKXUnknown<IHyperlinkSource> {
 public:
  explicit HyperlinkSource(IBoss* boss) : CKXUnknown(boss) {}
  UID GetHyperlinkUID() const override { return hyperlink_; }
  UID GetSourceItemUID() const override { return item_; }
  // Records both ends as seen from the source. The Hyperlink object keeps its own pair of UIDs,
  // which has to be set on that object.
  void Set(UID hyperlink, UID item) override {
    SetField(this, hyperlink_, hyperlink);
    SetField(this, item_, item);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferObject(hyperlink_);
    stream->XferReference(item_);
  }

 private:
  UID hyperlink_ = kInvalidUID;
  UID item_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(HyperlinkSource, impl::kHyperlinkSource, true)

class HyperlinkDestination : public CKXUnknown<IHyperlinkDestination> {
 public:
  explicit HyperlinkDestination(IBoss* boss) : CKXUnknown(boss) {}
  const KXString& GetURL() const override { return url_; }
  void SetURL(const KXString& url) override { SetField(this, url_, url); }
  void ReadWrite(IKXStream* stream, ImplementationID) { url_.ReadWrite(stream); }

 private:
  KXString url_;
};
TESSARYN_HOST_IMPLEMENTATION(HyperlinkDestination, impl::kHyperlinkDestination, true)

class TextAnchorDestination : public CKXUnknown<ITextAnchorDestination> {
 public:
  explicit TextAnchorDestination(IBoss* boss) : CKXUnknown(boss) {}
  UID GetMarkerUID() const override { return marker_; }
  const KXString& GetName() const override { return name_; }
  // Marker and name are given together, so a caller that wants to change one passes the current
  // value of the other.
  void Set(UID marker, const KXString& name) override {
    SetField(this, marker_, marker);
    SetField(this, name_, name);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferReference(marker_);
    name_.ReadWrite(stream);
  }

 private:
  UID marker_ = kInvalidUID;
  KXString name_;
};
TESSARYN_HOST_IMPLEMENTATION(TextAnchorDestination, impl::kTextAnchorDestination, true)

class PageDestination : public CKXUnknown<IPageDestination> {
 public:
  explicit PageDestination(IBoss* boss) : CKXUnknown(boss) {}
  UID GetPageUID() const override { return page_; }
  void SetPageUID(UID page) override { SetField(this, page_, page); }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferReference(page_); }

 private:
  UID page_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(PageDestination, impl::kPageDestination, true)

// An interface whose presence is the whole answer.
class Marker : public CKXUnknown<IKXUnknown> {
 public:
  explicit Marker(IBoss* boss) : CKXUnknown(boss) {}
};
// There are no fields to store, so the class is registered as not persistent. Code that finds this
// interface on a boss learns nothing more from it.
TESSARYN_HOST_IMPLEMENTATION(Marker, impl::kMarker, false)

}  // namespace
}  // namespace host
