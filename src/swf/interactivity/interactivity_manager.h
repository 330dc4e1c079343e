#pragma once
// The one implementation of the interactivity manager, and what the description's writers read of it.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "active_item.h"
#include "lumapage/export_preferences.h"
#include "lumapage/swf/interactivity_manager.h"
#include "runtime_bytecode.h"

namespace lumapage {

// The categories of the description, each a list of items; written in this (byte) order.
namespace categories {
inline constexpr const char* kActions = "Actions";
inline constexpr const char* kBlendModes = "BMs";
inline constexpr const char* kShaderFilters = "GZBs";
inline constexpr const char* kMultiStateObjects = "MSOs";
inline constexpr const char* kMotions = "Motions";
inline constexpr const char* kObjectProperties = "ObjPs";
inline constexpr const char* kSWFs = "SWFs";
inline constexpr const char* kSequences = "Sequences";
inline constexpr const char* kSounds = "Sounds";
inline constexpr const char* kVideos = "Videos";
}  // namespace categories

// One "PlaySeq" of an export: the same key is written once.
struct PlaySequenceKey {
  UIDRef owner;
  std::int32_t eventKind = 0;
  std::uint32_t frame = 0;
  std::string sequenceId;
  std::string triggerName;
  std::string stateName;

  auto Tie() const {
    return std::make_tuple(frame, reinterpret_cast<std::uintptr_t>(owner.database), owner.uid, eventKind,
                           std::cref(sequenceId), std::cref(triggerName), std::cref(stateName));
  }
  bool operator<(const PlaySequenceKey& other) const { return Tie() < other.Tie(); }
};

// `RuntimePackage` + ".TsSWF_Frame_" + frame.
zov::String FormatFrameClassName(std::uint32_t frame);
// "BM_Multiply" and the like; "BM_Normal" for every other value.
const char* BlendModeName(std::uint32_t blendMode);
zov::String MakeBlendModeClassName(std::uint32_t blendMode);
// The encoder's built-in shader of the blend mode, or -1.
std::int32_t BlendModeShaderIndex(std::uint32_t blendMode);

class LumoInteractivityManagerImpl final : public LumoInteractivityManager {
 public:
  LumoInteractivityManagerImpl(const UIDList& spreads, std::uint32_t stageWidth, std::uint32_t stageHeight,
                               Ref<ISWFExportPreferences> preferences, AssetManager* assets);

  void NextFrame() override;
  zov::String GetFrameClassName() const override;
  zov::String AddButton(const UIDRef& button) override;
  zov::String AddMSO(const UIDRef& object) override;
  void AddSpread(const UIDRef& spread) override;
  void AddSymbolClass(const zov::Object& symbol, std::uint32_t kind) override;
  zov::String AddURLHyperlink(const KXString& url) override;
  std::optional<zov::String> AddPageHyperlink(const UIDRef& page) override;
  zov::String NewBinaryDataClassName(const zov::SharedBuffer& bytes) override;
  void AddBlendModeShader(const zov::Object& animation, std::uint32_t blendMode) override;
  zov::String AddBlendMode(std::uint32_t blendMode) override;
  void AddGZBFilter(const zov::String& identifier, const zov::String& dataClassName,
                    std::vector<GZBParameter> parameters) override;
  void AddMotion(const zov::String& instanceName, const zov::String& dataClassName,
                 const zov::String& motionName, const UIDRef& item) override;
  void AddVideo(const UIDRef& item, const zov::String& identifier) override;
  void AddSound(const UIDRef& item) override;
  void AddSWF(const UIDRef& item, const zov::String& identifier) override;
  ErrorCode Generate(const zov::Object& animation, const DescriptionOptions& options) override;
  void SetSpreadTransform(const SpreadTransform& transform) override { spreadTransform_ = transform; }
  SpreadTransform GetSpreadTransform() const override { return spreadTransform_; }

  // What the description's writers read.
  const UIDList& Spreads() const { return spreads_; }
  ISWFExportPreferences& Preferences() const { return *preferences_; }
  const BookOptions& Book() const { return book_; }
  ClassID PageTransition() const { return pageTransition_; }
  bool Preloader() const { return preloader_; }
  std::uint32_t StageWidth() const { return stageWidth_; }
  std::uint32_t StageHeight() const { return stageHeight_; }
  const std::map<std::string, std::vector<GraphicsSmartPtr<ActiveItem>>>& ItemLists() const {
    return itemLists_;
  }
  std::optional<std::uint32_t> FrameOfPage(UID page) const;
  const std::vector<std::uint32_t>* FramesOfSpread(UID spread) const;
  const zov::String* MotionName(std::uint32_t frame, UID item) const;
  bool IsRolloverButton(const UIDRef& button) const;
  bool IsMediaItem(UID item) const { return mediaItems_.contains(item); }
  // False when the key was written before.
  bool RegisterPlaySequence(PlaySequenceKey key) { return playSequences_.insert(std::move(key)).second; }
  std::vector<zov::String> BuildFrameClassList() const;
  const std::vector<BinaryDataEntry>& BinaryData() const { return binaryData_; }

 private:
  void BuildFrameMaps();
  void Append(const char* category, GraphicsSmartPtr<ActiveItem> item);
  // The sequence and the play sequence of a timing owner whose timing has something to play.
  void AddTimingOwner(const UIDRef& owner, const zov::String& identifier, const zov::String& stateName);
  void AddStateSequences(const UIDRef& object);
  bool IsInteractive() const;

  UIDList spreads_;
  Ref<ISWFExportPreferences> preferences_;
  BookOptions book_;
  ClassID pageTransition_ = kInvalidClass;
  bool preloader_ = false;
  std::uint32_t stageWidth_;
  std::uint32_t stageHeight_;
  std::map<UID, std::uint32_t> pageFrames_;
  std::map<UID, std::vector<std::uint32_t>> spreadFrames_;
  SpreadTransform spreadTransform_;
  GraphicsSmartPtr<AssetManager> assets_;
  std::uint32_t frameCounter_ = 0;
  std::map<std::string, std::vector<GraphicsSmartPtr<ActiveItem>>> itemLists_;
  std::vector<SymbolClassEntry> symbolClasses_;
  std::vector<BinaryDataEntry> binaryData_;
  std::map<std::pair<std::uint32_t, UID>, zov::String> motionNames_;
  std::vector<UIDRef> rolloverButtons_;
  std::uint32_t hyperlinkCounter_ = 1;
  std::uint32_t binaryDataCounter_ = 1;
  std::set<PlaySequenceKey> playSequences_;
  std::set<UID> frameOwners_;
  std::set<UID> mediaItems_;
};

}  // namespace lumapage
