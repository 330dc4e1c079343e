/*
 * Defines one item type for each kind of declaration. The constructors capture what is known while
 * a frame is being registered; Emit is called later, once the whole description is written, and
 * completes the element from the document where needed. Videos and SWF files share MediaItem,
 * which fixes the sequence of steps and leaves names and extra attributes to its subclasses.
 */
#pragma once
// The items that declare what the movie holds: multi-state objects, object properties, hyperlinks,
// blend modes, shader filters, motions, videos, embedded SWF files and sounds.

#include <optional>
#include <vector>

#include "active_item.h"
#include "element_scope.h"
#include "lumapage/asset_manager.h"
#include "lumapage/swf/interactivity_manager.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"

namespace lumapage {

// Declares a multi-state object and lists its states, which are read from the object when Emit
// runs.
class MSOActiveItem final : public BaseActiveItem {
 public:
  MSOActiveItem(std::uint32_t frame, zov::String identifier, const UIDRef& object)
      : BaseActiveItem(frame, std::move(identifier)), object_(object) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  UIDRef object_;
};

// Marks an object that is hidden when the movie starts. It is written in addition to the object's
// other items, under the same identifier.
class ObjectPropertyActiveItem final : public BaseActiveItem {
 public:
  ObjectPropertyActiveItem(std::uint32_t frame, zov::String identifier, const UIDRef& item)
      : BaseActiveItem(frame, std::move(identifier)), item_(item) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  UIDRef item_;
};

// A hyperlink kind is a button action: go to a URL or go to a page.
enum class HyperlinkKind : std::uint32_t { kURL = 0x15605, kPage = 0x1561C };

// Carries either a URL or a destination frame; kind_ decides which of the two Emit writes.
class HyperlinkActiveItem final : public BaseActiveItem {
 public:
  HyperlinkActiveItem(std::uint32_t frame, zov::String identifier, HyperlinkKind kind, KXString url,
                      std::uint32_t destinationFrame)
      : BaseActiveItem(frame, std::move(identifier)),
        kind_(kind),
        url_(std::move(url)),
        destinationFrame_(destinationFrame) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  HyperlinkKind kind_;
  // Empty for a page link.
  KXString url_;
  // Used for page links only, and 0 for a URL link. The frame is resolved at registration, so Emit
  // needs no lookup.
  std::uint32_t destinationFrame_;
};

// Links one blended object, by its identifier, to the class named after its blend mode.
class BMActiveItem final : public BaseActiveItem {
 public:
  BMActiveItem(std::uint32_t frame, zov::String identifier, zov::String className)
      : BaseActiveItem(frame, std::move(identifier)), className_(std::move(className)) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  zov::String className_;
};

// Links an object to the class of its shader data and passes the shader's parameters by name.
class GZBActiveItem final : public BaseActiveItem {
 public:
  GZBActiveItem(std::uint32_t frame, zov::String identifier, zov::String className,
                std::vector<GZBParameter> parameters)
      : BaseActiveItem(frame, std::move(identifier)),
        className_(std::move(className)),
        parameters_(std::move(parameters)) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  zov::String className_;
  // May be empty, and a parameter in it may have no values; Emit leaves such a parameter out.
  std::vector<GZBParameter> parameters_;
};

// Connects an object to the class that holds its motion data. Play settings are not stored here:
// they are read through item_ when the description is written.
class MotionItem final : public BaseActiveItem {
 public:
  MotionItem(std::uint32_t frame, zov::String identifier, const UIDRef& item, zov::String dataClassName,
             zov::String motionName)
      : BaseActiveItem(frame, std::move(identifier)),
        item_(item),
        dataClassName_(std::move(dataClassName)),
        motionName_(std::move(motionName)) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  UIDRef item_;
  zov::String dataClassName_;
  zov::String motionName_;
};

// A video or embedded SWF file, placed on the page, with its file copied into the assets.
class MediaItem : public ActiveItem {
 public:
  // Final, so that the copying of the file and the writing of the placement are the same for each
  // kind of media. Subclasses vary the result only through the three virtual functions below.
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) final;

 protected:
  MediaItem(std::uint32_t frame, const UIDRef& item, AssetManager* assets, const KXMatrix& placement,
            zov::String identifier)
      : frame_(frame),
        item_(item),
        assets_(assets),
        placement_(placement),
        identifier_(std::move(identifier)) {}
  // Prefix of the media's own name, to which its UID is appended. It is separate from identifier_,
  // which is written as "p".
  virtual const char* NamePrefix() const = 0;
  virtual const char* ElementName() const = 0;
  // Called after the common attributes are in the list and before the element is opened. The
  // default adds none.
  virtual void AddAttributes(Attributes&) const {}

  std::uint32_t frame_;
  UIDRef item_;
  // May be null. The smart pointer is held until Emit, which copies the linked file.
  GraphicsSmartPtr<AssetManager> assets_;
  // Maps the media's natural size onto the stage, scaling included.
  KXMatrix placement_;
  zov::String identifier_;
};

// Adds the size, controller skin, loop flag and containing state to what MediaItem writes.
class VideoItem final : public MediaItem {
 public:
  VideoItem(std::uint32_t frame, const UIDRef& item, AssetManager* assets, const KXMatrix& placement,
            zov::String identifier, double width, double height, KXString skin)
      : MediaItem(frame, item, assets, placement, std::move(identifier)),
        width_(width),
        height_(height),
        skin_(std::move(skin)) {}

 private:
  const char* NamePrefix() const override { return "Vid"; }
  const char* ElementName() const override { return "Video"; }
  void AddAttributes(Attributes& attributes) const override;

  // The natural size, or the frame's bounds when the media reports none. The scale that fits it to
  // the frame is in placement_ and must not be applied here again.
  double width_;
  double height_;
  // Path of the skin file already copied into the assets; empty when the video has no skin.
  KXString skin_;
};

// Needs no attributes beyond the common ones, so it supplies only the two names.
class SWFItem final : public MediaItem {
 public:
  SWFItem(std::uint32_t frame, const UIDRef& item, AssetManager* assets, const KXMatrix& placement,
          zov::String identifier)
      : MediaItem(frame, item, assets, placement, std::move(identifier)) {}

 private:
  const char* NamePrefix() const override { return "SWF"; }
  const char* ElementName() const override { return "SWF"; }
};

// Has neither frame nor placement, and so derives from ActiveItem directly. Unlike MediaItem, it
// writes no element at all when the linked file is missing.
class SoundItem final : public ActiveItem {
 public:
  SoundItem(const UIDRef& item, AssetManager* assets) : item_(item), assets_(assets) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  UIDRef item_;
  GraphicsSmartPtr<AssetManager> assets_;
};

// The innermost multi-state object holding the item, and the state that holds it.
struct ContainingState {
  // Belongs to the same database as the item that was looked up.
  UID object;
  // The state's number, not its position in the object's list.
  std::int32_t state;
};
// Empty when no multi-state object contains the item or the lookup service is unavailable.
std::optional<ContainingState> InnermostContainingState(const UIDRef& item);
// Some group that encloses the item carries an animation.
bool IsInsideAnimatedItem(const UIDRef& item);

}  // namespace lumapage
