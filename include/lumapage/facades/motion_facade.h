#pragma once
// The entry for work on motion presets: applying them to page items with their default timing,
// making, duplicating, updating, deleting, importing and exporting them, and their locks.

#include <vector>

#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"
#include "tessaryn/wide_string.h"

class IDataBase;

namespace lumapage {

class IMotionPresetData;

inline constexpr InterfaceID kMotionFacadeIID{0x20521};
inline constexpr ImplementationID kMotionFacadeImpl{0x20541};

// Errors of the preset work.
inline constexpr ErrorCode kPresetInUseError = 0x20529;
inline constexpr ErrorCode kPresetFilesNotImportedError = 0x20533;

namespace Facade {

class IMotionFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kMotionFacadeIID;

  virtual ErrorCode ApplyPreset(const UIDRef& preset, const UIDList& items, bool skipTiming,
                                bool newDocumentCopy) = 0;
  // Null database: the application's presets.
  virtual ErrorCode NewPreset(IDataBase* database, const KXString& name, const KXString& description,
                              UID& made) = 0;
  virtual ErrorCode DeletePreset(const UIDRef& preset, bool ask) = 0;
  // An empty name is made from the source's.
  virtual ErrorCode DuplicatePreset(const UIDRef& preset, const KXString& name, UID& made) = 0;
  virtual ErrorCode UpdatePreset(const UIDRef& preset, const WideString& motionXml) = 0;
  // `made` is the last file's preset, or kInvalidUID.
  virtual ErrorCode ImportPresetFiles(const std::vector<TsFile>& files, UID& made, bool interactive) = 0;
  virtual ErrorCode ExportPresetFile(const UIDRef& preset, const TsFile& file) = 0;
  virtual bool IsPresetEditOrNameLocked(const UIDRef& preset) = 0;
  virtual bool IsPresetDeleteLocked(const UIDRef& preset) = 0;
  virtual ErrorCode UpdatePresetFromData(const UIDRef& preset, const IMotionPresetData* source) = 0;

 protected:
  ~IMotionFacade() = default;
};

}  // namespace Facade

// Whether the database is a document's: the application's presets live in one that is not.
bool IsDocumentDataBase(IDataBase* database);

// Writes motion XML as a preset file: UTF-8 without a byte-order mark, through a temporary file that
// replaces an old one only once it is complete. 0x2051C when nothing was written.
ErrorCode WriteMotionPresetFile(const TsFile& file, const WideString& motionXml);

}  // namespace lumapage
