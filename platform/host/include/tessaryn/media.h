#pragma once
// Media items (video, sound, SWF), placed images, linked files and hyperlinks.

#include <cstdint>
#include <optional>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/file.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"

using MediaKey = TypedID<struct MediaKeyTag>;

namespace media_keys {
inline constexpr MediaKey kNaturalRect{0x14001};
inline constexpr MediaKey kPlayOnPageLoad{0x14006};
inline constexpr MediaKey kSkin{0x14008};
inline constexpr MediaKey kControllerOnRollover{0x1400C};
inline constexpr MediaKey kPlayOnPageTurn{0x1400D};
inline constexpr MediaKey kLoop{0x1400E};
}  // namespace media_keys

// Flags and texts of a media item by key.
class IMediaAttributes : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14008};
  // 0 when the key has a text.
  virtual ErrorCode GetText(MediaKey key, KXString& out) const = 0;
  virtual void SetText(MediaKey key, const KXString& text) = 0;
  // 0 when the key has a flag.
  virtual ErrorCode GetFlag(MediaKey key, bool& out) const = 0;
  virtual bool GetFlagOr(MediaKey key, bool otherwise) const = 0;
  virtual void SetFlag(MediaKey key, bool on) = 0;

 protected:
  ~IMediaAttributes() = default;
};

enum class MediaKind : std::int32_t { kSound = 0, kVideo = 1, kSWF = 2 };

class IMediaData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14017};
  virtual MediaKind GetKind() const = 0;
  virtual void SetKind(MediaKind kind) = 0;
  // The URL it plays from, or empty for a linked file.
  virtual const KXString& GetURL() const = 0;
  virtual void SetURL(const KXString& url) = 0;
  bool IsSWF() const { return GetKind() == MediaKind::kSWF; }

 protected:
  ~IMediaData() = default;
};

class IMediaSize : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14018};
  // 0 and the natural rectangle of the media, when known.
  virtual ErrorCode GetNaturalRect(KXRect& out) const = 0;
  virtual void SetNaturalRect(const KXRect& rect) = 0;

 protected:
  ~IMediaSize() = default;
};

struct NavigationPoint {
  std::int32_t id = 0;
  KXString name;
  std::int32_t value = 0;  // milliseconds into the video
  bool operator==(const NavigationPoint&) const = default;
};

class INavigationPoints : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1401E};
  virtual std::int32_t GetCount() const = 0;
  virtual NavigationPoint GetNth(std::int32_t n) const = 0;
  virtual bool Find(std::int32_t id, NavigationPoint& out) const = 0;
  virtual void SetPoints(std::vector<NavigationPoint> points) = 0;
  virtual const std::vector<NavigationPoint>& GetPoints() const = 0;

 protected:
  ~INavigationPoints() = default;
};

// Sets the page-load flag of the media items of its item list to its IMediaFlagData.
inline constexpr ClassID kSetMediaPageLoadCmdBoss{0x1400F};

// The data of the command that sets the page-load flag of its media items (class 0x1400F).
class IMediaFlagData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14011};
  virtual void SetFlag(bool on) = 0;
  virtual bool GetFlag() const = 0;

 protected:
  ~IMediaFlagData() = default;
};

// The file an item is linked to, as the document names it and as found beside the document.
class ILinkedFile : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001030};
  virtual const KXString& GetLinkText() const = 0;
  virtual void SetLinkText(const KXString& text) = 0;
  // The file: an absolute link as it stands, a relative one beside the document's file.
  virtual TsFile GetFile() const = 0;

 protected:
  ~ILinkedFile() = default;
};

// Presence marks a placed image; its properties are optional.
class IPlacedImage : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1707};
  virtual std::optional<std::uint8_t> GetRenderingProperty() const = 0;
  virtual std::optional<std::vector<std::uint32_t>> GetChannelProperty() const = 0;

 protected:
  ~IPlacedImage() = default;
};

// On the utility boss.
class IMediaUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14007};
  // The last path component of a URL text, without query or fragment.
  virtual KXString GetNameFromURL(const KXString& url) const = 0;
  // The frame of a media item: the item that the user sees.
  virtual UID GetRelatedItem(const UIDRef& media) const = 0;
  virtual std::optional<TsFile> GetLinkedFile(const UIDRef& media) const = 0;
  // True with the URL when the media plays from a URL and so is not copied.
  virtual bool PlaysFromURL(const UIDRef& media, KXString& url) const = 0;
  virtual std::optional<TsFile> GetSkinFile(const KXString& skin) const = 0;
  // Media that the export cannot carry: warned about and left out.
  virtual bool IsUnsupported(const UIDRef& media) const = 0;

 protected:
  ~IMediaUtils() = default;
};

class ILinkUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x8C4D};
  virtual std::optional<TsFile> GetLinkedFile(const UIDRef& item) const = 0;

 protected:
  ~ILinkUtils() = default;
};

// A hyperlink joins a source (an item) to a destination (a URL or a page).
class IHyperlink : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x13502};
  virtual UID GetSourceUID() const = 0;
  virtual UID GetDestinationUID() const = 0;
  // Its destination is gone or unusable.
  virtual bool IsUnusable() const = 0;
  virtual void Set(UID source, UID destination) = 0;

 protected:
  ~IHyperlink() = default;
};

// How a hyperlink's source looks: an optional border and how it answers a press.
class IHyperlinkAppearance : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x13512};
  enum BorderStyle : std::int32_t { kSolidBorder = 0, kDashedBorder = 1 };
  enum Highlight : std::int32_t {
    kNoHighlight = 0,
    kOutlineHighlight = 1,
    kInsetHighlight = 2,
    kInvertHighlight = 3
  };
  virtual bool HasBorder() const = 0;
  virtual double GetBorderWidth() const = 0;
  virtual std::int32_t GetBorderStyle() const = 0;
  // A colour object (IColorData), or kInvalidUID: black.
  virtual UID GetBorderColor() const = 0;
  virtual std::int32_t GetHighlight() const = 0;
  virtual void SetBorder(bool on, double width, std::int32_t style, UID color) = 0;
  virtual void SetHighlight(std::int32_t highlight) = 0;

 protected:
  ~IHyperlinkAppearance() = default;
};

class IHyperlinkSource : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x13504};
  virtual UID GetHyperlinkUID() const = 0;
  virtual UID GetSourceItemUID() const = 0;
  virtual void Set(UID hyperlink, UID item) = 0;

 protected:
  ~IHyperlinkSource() = default;
};

// On an item that is a hyperlink's source.
class IHyperlinkSourceRef : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1350B};
  virtual UID GetSourceUID() const = 0;
  virtual void SetSourceUID(UID source) = 0;

 protected:
  ~IHyperlinkSourceRef() = default;
};

class IHyperlinkDestination : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x13503};
  virtual const KXString& GetURL() const = 0;
  virtual void SetURL(const KXString& url) = 0;

 protected:
  ~IHyperlinkDestination() = default;
};

// A named place in a story's text as a hyperlink's destination: the marker that holds its place.
class ITextAnchorDestination : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1350D};
  virtual UID GetMarkerUID() const = 0;
  virtual const KXString& GetName() const = 0;
  virtual void Set(UID marker, const KXString& name) = 0;

 protected:
  ~ITextAnchorDestination() = default;
};

class IPageDestination : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1350E};
  virtual UID GetPageUID() const = 0;
  virtual void SetPageUID(UID page) = 0;

 protected:
  ~IPageDestination() = default;
};
