#pragma once
// The store of the external files of one export (bitmaps, copied media and linked files, XML
// documents, DRW images, traces): unique names, a stream for each, and each linked file written once.

#include <cstdint>
#include <optional>

#include "drw/custom_port.h"
#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/file.h"
#include "tessaryn/stream.h"
#include "zov/zov_core.h"

namespace lumapage {

// What an asset is called: its name without extension, and its path as text, relative to where the
// assets are stored, with "/" between folders.
struct AssetName {
  KXString name;
  KXString path;
};

enum class AssetStatus : std::uint32_t { kWritten = 0, kNotRecorded = 1, kWrittenEarlier = 2 };

// The image settings of the manager's owner; the third word is not read.
struct AssetSettings {
  std::uint32_t rasterFormat = 3;  // 0 JPEG, 1 GIF, 2 PNG, 3 chosen for each image
  std::uint32_t jpegQuality = 3;   // 0 to 4
  std::uint32_t reserved = 0;
};

class AssetManager : public GraphicsRefCountedObject {
 public:
  // The stream of the export's own output, when the manager writes beside it; not retained.
  virtual IKXStream* GetMainStream() = 0;
  virtual Ref<IKXStream> NewAssetStream(const KXString& base, const KXString& extension, AssetName& out,
                                        bool checkExisting) = 0;
  virtual Ref<IKXStream> NewXMLAssetStream(const KXString& base, AssetName& out) = 0;
  virtual bool MakeUniqueXMLAssetName(const KXString& base, AssetName& out, TsFile& path) = 0;
  // A name, trimmed, that this operation has not handed out before.
  virtual KXString MakeUniqueName(const KXString& name) = 0;
  virtual Ref<IKXStream> OpenAssetStreamForPath(const KXString& pathText) = 0;
  // A DRW image as a JPEG, GIF or PNG asset (`rasterFormat` 0, 1 or 2); a linked image that was written
  // before gives the earlier asset. `colorSpace` may be null.
  virtual bool WriteImageAsset(const KXString& base, ZOVObject image, AssetName& out, const UIDRef& item,
                               ZOVObject colorSpace, std::uint32_t& rasterFormat, AssetStatus& status) = 0;
  // The item's linked file, copied once for each link.
  virtual ErrorCode CopyLinkedFileAsset(AssetName& out, const UIDRef& item, AssetStatus& status) = 0;
  virtual bool CopyFileAsset(const TsFile& source, KXString& pathText) = 0;
  // True when the asset at `pathText` is its own source, so no copy of it was made.
  virtual bool IsSourceInPlace(const KXString& pathText) const = 0;
  virtual ErrorCode Commit() = 0;
  virtual bool Discard() = 0;
  // The image in the drawing library's own form, as a "drw" asset; nothing without a stream.
  virtual void WriteDRWImageAsset(ZOVObject image, const KXString& base) = 0;
  // Writes every drawing call on `port` as a line of a "txt" asset, `port` bound anew to go through
  // the trace; `dumpPaths` and `dumpImages` also describe each call's path and image.
  virtual void InstallTracingPort(drw::PortHandle& port, const KXString& base, bool dumpPaths,
                                  bool dumpImages) = 0;
  virtual Ref<IKXStream> OpenAssetStream(const TsFile& path) = 0;
  virtual bool AssetExists(const TsFile& path) = 0;
  // The file that holds the asset, for assets stored as files.
  virtual std::optional<TsFile> GetAssetFile(const TsFile& path) const = 0;
};

// Assets as files in `assetFolder` (relative, may be empty) beside `output`; the main stream is a lazy
// write stream of `output`.
GraphicsSmartPtr<AssetManager> CreateDirectoryAssetManager(const TsFile& output, const TsFile& assetFolder,
                                                           const AssetSettings& settings);
// Records every file copied through it and deletes them, then `folder`, when the export is discarded.
GraphicsSmartPtr<AssetManager> CreateAssetManagerCleanupWrapper(const TsFile& folder, AssetManager* manager);

// The name as a package entry or a file accepts it: "%", "/", "\" and control characters become "_".
KXString CleanAssetName(const KXString& name);

}  // namespace lumapage
