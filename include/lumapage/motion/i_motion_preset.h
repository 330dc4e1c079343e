#pragma once
// Motion presets: one preset object, the two preset lists (the application's files, a document's
// objects), their command data and the utilities around them.

#include <cstdint>
#include <vector>

#include "lumapage/motion/animation_data.h"
#include "lumapage/motion/i_animation_core.h"
#include "lumapage/motion/motion_ids.h"
#include "tessaryn/file.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

class IDataBase;
class ISubject;
class IScriptRequestData;
class IScript;
class IGraphicsPort;

namespace lumapage {

class IAnimationAttributeData;

// One motion preset in a database (boss kMotionPresetBoss).
class IMotionPresetData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kMotionPresetDataIID;

  virtual bool HasBytes() const = 0;
  virtual const WideString& GetContents() const = 0;  // motion XML
  virtual void SetContents(const WideString& text) = 0;
  virtual void SetBytes(const std::uint8_t* bytes, std::int64_t length) = 0;  // not stored
  virtual const std::uint8_t* GetBytes(std::int64_t& length) const = 0;
  virtual void SetIntValue(std::int32_t value) = 0;
  virtual std::int32_t GetIntValue() const = 0;
  virtual void SetDescription(const KXString& text) = 0;
  virtual KXString GetDescription() const = 0;
  virtual void SetName(const KXString& name) = 0;
  virtual KXString GetName() const = 0;

 protected:
  ~IMotionPresetData() = default;
};

// An ordered list of presets. A bad index is negative or not below the count; errors are 0 or 1.
class IMotionPresetMgr : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kMotionPresetMgrIID;

  virtual std::int32_t GetPresetCount() = 0;
  virtual ErrorCode GetPresetName(std::int32_t index, KXString& name) = 0;
  virtual ErrorCode GetPresetDescription(std::int32_t index, KXString* description) = 0;
  virtual UID GetNthPresetUID(std::int32_t index) = 0;  // kInvalidUID for a bad index
  virtual bool IsBuiltInPreset(std::int32_t index) = 0;
  virtual bool CanEditPreset(std::int32_t index) = 0;
  virtual bool CanDeletePreset(std::int32_t index) = 0;
  virtual Ref<IMotionPresetData> QueryPresetData(std::int32_t index) = 0;
  virtual std::int32_t FindPresetByUID(UID uid) = 0;
  virtual std::int32_t FindPresetByName(const KXString& name, bool caseSensitive) = 0;
  virtual ErrorCode AddPreset(const IKXUnknown* preset, std::int32_t index) = 0;
  virtual ErrorCode RemovePreset(std::int32_t index, bool deleteObject) = 0;
  virtual KXString MakeUniquePresetName(const KXString& base, const KXString& separator,
                                        bool caseSensitive) = 0;
  virtual ErrorCode LoadPresets() = 0;
  virtual IDataBase* GetPresetDataBase() const = 0;

 protected:
  ~IMotionPresetMgr() = default;
};

// The data of the four preset commands. A new one reads from a file.
class IMotionPresetCmdData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kMotionPresetCmdDataIID;

  virtual void SetFromDefaultAnimation(bool on) = 0;
  virtual void SetName(const KXString& name) = 0;
  virtual void SetDescription(const KXString& text) = 0;
  virtual void SetFile(const TsFile& file) = 0;          // and reads from the file
  virtual void SetContents(const WideString& text) = 0;  // a non-empty text, read instead of a file
  virtual void SetFromFile(bool on) = 0;
  virtual void SetTargetDataBase(IDataBase* database) = 0;  // null: the application's presets
  virtual void SetFlag(bool on) = 0;
  virtual bool GetFromDefaultAnimation() const = 0;
  virtual const KXString& GetName() const = 0;
  virtual const KXString& GetDescription() const = 0;
  virtual bool HasDescription() const = 0;
  virtual bool HasName() const = 0;
  virtual void SetEditLocked(bool on) = 0;
  virtual void SetDeleteLocked(bool on) = 0;
  virtual void SetNameLocked(bool on) = 0;
  virtual bool GetEditLocked() const = 0;
  virtual bool GetDeleteLocked() const = 0;
  virtual bool GetNameLocked() const = 0;
  virtual bool HasEditLocked() const = 0;
  virtual bool HasDeleteLocked() const = 0;
  virtual bool HasNameLocked() const = 0;
  virtual const TsFile& GetFile() const = 0;
  virtual const WideString& GetContents() const = 0;
  virtual bool GetFromFile() const = 0;
  virtual IDataBase* GetTargetDataBase() const = 0;
  virtual bool GetFlag() const = 0;

 protected:
  ~IMotionPresetCmdData() = default;
};

// What a drawing of a motion path needs: the port and the current transformation.
struct MotionDrawContext {
  IGraphicsPort* port = nullptr;
  KXMatrix matrix;
};

class IMotionPresetUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kMotionPresetUtilsIID;

  // Null: the application's list; else the list of the database's document.
  virtual Ref<IMotionPresetMgr> GetMotionPresetMgr(IDataBase* database) = 0;
  virtual ErrorCode CopyPresetData(const IMotionPresetData* source, IMotionPresetData* target) = 0;
  virtual Ref<IMotionPresetData> GetItemPresetData(const UIDRef& item) = 0;
  virtual Ref<IAnimationAttributeData> QueryAnimationAttributeData(const UIDRef& item) = 0;
  virtual UID GetItemPresetUID(const UIDRef& item) = 0;
  // The preset's motion, or the default one-second motion for a reference without preset data.
  virtual Ref<IAnimationCore> CreatePresetAnimationCore(const UIDRef& preset) = 0;
  virtual ErrorCode ProcessUpdatePresetCmd(const UIDList& presets, bool setName, const KXString& name,
                                           bool setDescription, const KXString& description) = 0;
  virtual ErrorCode MotionXmlToDescription(const WideString& xml, SharedBytes& bytes,
                                           std::int64_t& length) = 0;
  virtual ErrorCode CheckPresetName(IMotionPresetMgr* manager, const KXString& name) = 0;
  virtual Ref<ISubject> GetMotionPresetMgrSubject(IDataBase* database) = 0;
  virtual Ref<IMotionPresetMgr> GetScriptMotionPresetMgr(IScriptRequestData* request, IScript* object) = 0;
  virtual void GetItemMotionPath(const UIDRef& item, MotionPath& path, MotionPath& framePoints) = 0;
  virtual KXMatrix GetItemMotionMatrix(const UIDRef& item) = 0;
  virtual void DrawItemMotionPath(const MotionDrawContext& context, const UIDRef& item) = 0;
  virtual void AppendMotionPathToPort(const MotionDrawContext& context, const MotionPath& path) = 0;
  virtual void AppendFramePointsToPort(const MotionDrawContext& context, const MotionPath& points) = 0;
  virtual bool GetBuiltInPresetGroup(const KXString& displayName, KXString& group) = 0;

 protected:
  ~IMotionPresetUtils() = default;
};

// The built-in presets, their files and the first loading of the application's presets.
struct BuiltInMotionPreset {
  KXString fileName;     // key + ".xml"
  KXString displayName;  // the key translated when the table was built
  KXString groupKey;     // empty for an ungrouped preset
  bool presetModeFlag = false;
};
// Builds the table once a process; the lookups below find nothing before.
void EnsureBuiltInMotionPresetTable();
std::uint32_t GetBuiltInPresetCount();
std::int32_t FindBuiltInPresetByFileName(const KXString& fileName);
bool IsBuiltInPresetFlagSet(const KXString& name);
bool IsBuiltInPresetDisplayName(const KXString& name);
bool GetBuiltInPresetGroup(const KXString& displayName, KXString& group);
void ReloadMotionPresets();
void EnsureMotionPresetsLoaded();

namespace MotionPresetUtils {
// The user's preset file of that name; false (no file) for a name holding "/", a backslash or NUL.
bool GetPresetFilePath(const KXString& name, TsFile& file);
// Reads and checks a preset file; `text` changes only on success.
ErrorCode ReadPresetFile(const TsFile& file, WideString& text);
}  // namespace MotionPresetUtils
ErrorCode ValidatePresetXmlText(const KXString& text);
// A preset of the list by its name, or a built-in one by the name the user sees; -1 when none.
std::int32_t FindPresetByUserName(IMotionPresetMgr& list, const KXString& name, bool caseSensitive);

ErrorCode ProcessRemoveMotionPresetCmd(const UIDList& presets);
ErrorCode ProcessSetMotionPresetLocksCmd(const UIDList& presets, bool setEdit, bool edit, bool setDelete,
                                         bool deleteLocked, bool setName, bool name);
bool IsMotionPresetInUse(const UIDRef& preset);
// A preset reference copied into another database: that database's preset of the same name, or
// with `create` a new copy there; kInvalidUID for something that is no preset.
UID ConvertPresetReference(IDataBase* source, UID preset, IDataBase* destination, bool create);
void ShiftPathEndToStart(MotionPath& path);

}  // namespace lumapage
